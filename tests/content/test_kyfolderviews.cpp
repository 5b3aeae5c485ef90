// The folder views of the content browser: the columns of the folder list, the folder tree, and
// what both do with content dragged onto a folder.
#include "kyapptestcore.h"
#include "kycontentviewtest.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycategorylistbox.h"
#include "content/kycategoryview.h"
#include "content/kycontentbrowser.h"
#include "content/kycontentcategorydrag.h"
#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentfolder.h"
#include "content/kycontentlistdrag.h"
#include "content/kycontentmgr.h"
#include "content/kyfolderlistbox.h"
#include "content/kyfolderlistviewitem.h"
#include "content/kyscrolldirview.h"
#include "content/kytreedirview.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtGui/QScreen>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

// A folder below the test's home, made with the given sub-folders ("a/b" makes both).
QString kyLibrary(const QString& name, const QStringList& folders)
{
    // The name keeps one test's folders apart from another's below the shared home. The result has
    // no trailing separator, so callers add "/A/A1" or "/Source/chair.kav" to it directly.
    const QString root = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(root);
    for (const QString& folder : folders)
        QDir().mkpath(root + QLatin1Char('/') + folder);
    return root;
}

// Runs the body in a core whose only mapped folders are the given content directories.
void kyRunFolders(const QStringList& roots, const std::function<void(KyContentMgr*)>& body)
{
    KyAppTestCore core({}, false, false);
    // Set inside the body and checked after the run, so a core that returns success without ever
    // calling the body still fails the test.
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyContentMgr* mgr = kyApp->getContentMgr();
        // All three kinds of mapped folder are emptied first, because the tests address roots by
        // position: box(0) row 0 and topLevelItem(0) must be the first root given here.
        mgr->removeAllContentDirectories();
        mgr->removeAllImportDirectories();
        mgr->removeAllPoserDirectories();
        for (const QString& root : roots)
            mgr->addContentDirectory(root);
        body(mgr);
    }));
    EXPECT_TRUE(ran);
}

// The texts of the rows from top to bottom, so that a comparison checks the order as well as the
// names.
QStringList kyLabels(const QListWidget* box)
{
    QStringList labels;
    for (int i = 0; i < box->count(); ++i)
        labels << box->item(i)->text();
    return labels;
}

// Sends enter, move and drop over the widget's point while a drag of the source is under way (or
// with none, as from another program); true when the move was accepted. The platform may end a
// drag before its first turn of the loop; then the events found no drag under way, were refused
// as from elsewhere, and the drag is made again.
bool kyDropOn(QWidget* viewport, QWidget* source, const QPoint& at, QMimeData* data, bool ownDrag = true,
              Qt::DropAction action = Qt::MoveAction)
{
    // Each attempt overwrites both flags, so what is returned belongs to the last events sent. The
    // loop below stops at the first attempt that found a drag under way, which means a drop that
    // was really handled is not sent twice.
    bool accepted = false;
    bool underDrag = false;
    const auto send = [&]() {
        QDragEnterEvent enter(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        // Qt gives an event a source only while a QDrag of this same program is running. That is
        // how the views tell their own content from foreign content, and how this helper knows
        // whether the drag was still alive.
        underDrag = enter.source() != nullptr;
        QDragMoveEvent move(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // The answer is taken from the move, before the drop goes out. The drop is sent even after
        // a refusal, so a test also sees whether a view wrongly acts on a drop that it had turned
        // down.
        accepted = move.isAccepted();
        QDropEvent drop(at, action, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    };
    // Without a QDrag the events carry no source, which is just what a drag from another program
    // looks like to the widget.
    if (!ownDrag) {
        send();
        return accepted;
    }
    for (int attempt = 0; attempt < 5 && !underDrag; ++attempt) {
        // Made on the heap because Qt disposes of a QDrag itself once it has been executed.
        auto* drag = new QDrag(source);
        // The drag owns its mime data, so it gets an empty one of its own. The caller's data
        // travels only in the events sent by hand and stays the caller's to delete.
        drag->setMimeData(new QMimeData);
        bool sent = false;
        // exec() blocks in its own event loop, so the events have to be sent from a timer that
        // fires inside it. Cancelling the drag afterwards is what lets exec() return.
        QTimer::singleShot(0, source, [&]() {
            sent = true;
            send();
            QDrag::cancel();
        });
        drag->exec(Qt::CopyAction | Qt::MoveAction);
        // If exec() returned before the timer fired, the timer still holds references to locals of
        // this function and of this pass. Waiting until it has run keeps them alive for it, and
        // also settles whether another attempt is needed.
        while (!sent)
            QCoreApplication::processEvents();
    }
    // Lets whatever the drop posted to the event loop run before the caller checks the outcome.
    QCoreApplication::processEvents();
    return accepted;
}

// Mime data with a single format. The caller owns the result; the tests here put it straight into
// a unique_ptr, since kyDropOn does not take it over.
QMimeData* kyPayload(const QString& type, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(type, bytes);
    return data;
}

} // namespace

TEST(KyScrollDirView, ColumnsFillTheWidthAndScrollToTheChildColumn)
{
    const QString lib = kyLibrary(QStringLiteral("cols"), {QStringLiteral("People")});
    kyRunFolders({lib}, [&](KyContentMgr*) {
        // The widths sit around the step from one column to two. The expected values fit columns
        // of at least 120 pixels, as many as go, rounded up to cover the width: 239 holds one of
        // 239, 240 holds two of 120, and 361 holds three, where 361 / 3 rounds up to 121.
        const struct
        {
            int width;
            int boxWidth;
            bool single;
            int scrolled;
        } cases[] = {{239, 239, true, 239}, {240, 120, false, 0}, {361, 121, false, 0}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.width);
            KyScrollDirView view(nullptr, "FolderView");
            view.resize(k.width, 200);
            view.show();
            // The cases turn on single pixels, so a frame or scroll bar that took some of the
            // width would move 240 below the step. The test stops here rather than report
            // misleading column widths.
            ASSERT_EQ(view.viewport()->width(), k.width);
            view.loadFolders();
            EXPECT_EQ(view.boxWidth(), k.boxWidth);
            EXPECT_EQ(view.isSingleColumn(), k.single);
            EXPECT_EQ(view.box(0)->width(), k.boxWidth);
            // Attached after loading, so the one signal expected below is the one caused by
            // choosing the row.
            QSignalSpy selected(&view, &KyScrollDirView::folderSelected);
            view.box(0)->setCurrentRow(0);
            ASSERT_EQ(selected.size(), 1);
            ASSERT_EQ(view.usedBoxes(), 2);
            EXPECT_EQ(kyLabels(view.box(1)), QStringList{QStringLiteral("People")});
            // The position is the same in the case that scrolled by 239, so it counts from the
            // left edge of the scrolled contents and not from that of the viewport.
            EXPECT_EQ(view.box(1)->x(), k.boxWidth);
            // With a single column the child column starts where the viewport ends, so the view
            // has to scroll by a whole column, 239, to show it. With two or more the child is
            // already in sight and the bar stays at 0.
            EXPECT_EQ(view.horizontalScrollBar()->value(), k.scrolled);
        }
    });
}

TEST(KyScrollDirView, UpAndDownStopAtTheEndsAndColumnsAreReused)
{
    // "A/A1" gives three levels: the root in column 0, A and B in column 1, and A1 in column 2.
    const QString lib = kyLibrary(QStringLiteral("levels"), {QStringLiteral("A/A1"), QStringLiteral("B")});
    kyRunFolders({lib}, [&](KyContentMgr*) {
        KyScrollDirView view(nullptr, "FolderView");
        view.resize(400, 200);
        view.show();
        view.loadFolders();
        // Kept so that the column can be compared by address after clear() and a second load.
        KyFolderListBox* first = view.box(0);
        view.setCurrentFolder(lib + QStringLiteral("/A/A1"));
        ASSERT_EQ(view.usedBoxes(), 3);
        EXPECT_EQ(view.currentFolder()->getFullPath(), lib + QStringLiteral("/A/A1"));
        EXPECT_EQ(view.level(), 2);
        // A1 has no sub-folders and so no fourth column; going down from the last level leaves it
        // at 2.
        view.goDown();
        EXPECT_EQ(view.level(), 2);
        // Left walks up the columns to the first, where it stops.
        QTest::keyClick(view.box(2), Qt::Key_Left);
        EXPECT_EQ(view.level(), 1);
        QTest::keyClick(view.box(1), Qt::Key_Left);
        EXPECT_EQ(view.level(), 0);
        // The same stop as at the other end: the level does not fall below 0.
        view.goUp();
        EXPECT_EQ(view.level(), 0);
        // Right goes down again and selects the first folder of that column.
        QTest::keyClick(view.box(0), Qt::Key_Right);
        EXPECT_EQ(view.level(), 1);
        EXPECT_EQ(view.currentFolder()->getLabel(), QStringLiteral("A"));

        QSignalSpy cleared(&view, &KyScrollDirView::folderSelectionCleared);
        KyFolderListBox* second = view.box(1);
        view.clear();
        EXPECT_EQ(cleared.size(), 1);
        EXPECT_EQ(view.usedBoxes(), 0);
        // The pointer is still valid after clear(): columns are hidden and kept, not deleted, and
        // the next load takes them up again in the same order.
        EXPECT_FALSE(first->isVisible());
        view.loadFolders();
        EXPECT_EQ(view.box(0), first);
        view.setCurrentFolder(lib + QStringLiteral("/B"));
        EXPECT_EQ(view.box(1), second);
        // boxCount() counts the columns made so far, whether in use or not. The path to B needs
        // only two, but the third one, made earlier for A1, is still there.
        EXPECT_EQ(view.boxCount(), 3);
    });
}

TEST(KyScrollDirView, PathsMatchWithoutCaseSlashesOrTrailingSeparator)
{
    const QString lib = kyLibrary(QStringLiteral("paths"), {QStringLiteral("People"), QStringLiteral("Peoplex")});
    kyRunFolders({lib}, [&](KyContentMgr*) {
        // In the literal "\\t" is a backslash and the letter t, not a tab. Backslashes become
        // slashes, the case is dropped and the last separator goes, which is the form both sides
        // of a comparison are brought to.
        EXPECT_EQ(KyScrollDirView::matchingPath(QStringLiteral("\\t\\CONTENT\\People\\")), QStringLiteral("/t/content/people"));
        KyContentFolder folder(QStringLiteral("/t/Content/People"), KyContentFolder::NATIVE_TYPE, nullptr);
        // 2 means the folder itself, 1 a path somewhere below it and 0 no match. "peoplex" begins
        // with the folder's whole path and still gives 0, because a match must end at a separator.
        // The parent "/t/content" gives 0 too: the folder has to cover the target, not the other
        // way round.
        const struct
        {
            const char* target;
            int match;
        } cases[] = {{"/t/content/people", 2}, {"/t/content/people/a", 1}, {"/t/content/peoplex", 0},
                     {"/t/content/peopl", 0}, {"/t/content", 0}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.target);
            EXPECT_EQ(KyScrollDirView::matchFolder(QString::fromUtf8(k.target), &folder), k.match);
        }
        KyScrollDirView view(nullptr, "FolderView");
        view.resize(400, 200);
        view.loadFolders();
        // The whole path in capitals, with backslashes and a trailing one. On a case-sensitive
        // file system no such directory exists, so the folder can only be found by comparing with
        // the folders the view knows. "People" is listed before "Peoplex" and would be picked if a
        // common beginning were enough.
        QString windows = lib.toUpper() + QStringLiteral("\\PEOPLEX\\");
        windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
        view.setCurrentFolder(windows);
        ASSERT_TRUE(view.currentFolder());
        EXPECT_EQ(view.currentFolder()->getLabel(), QStringLiteral("Peoplex"));
        // No root covers it: the view keeps its state.
        view.setCurrentFolder(QStringLiteral("/nowhere/at/all"));
        EXPECT_EQ(view.currentFolder()->getLabel(), QStringLiteral("Peoplex"));
    });
}

TEST(KyScrollDirView, ASecondClickOpensTheRenameEditor)
{
    const QString lib = kyLibrary(QStringLiteral("rename"), {QStringLiteral("Old")});
    kyRunFolders({lib}, [&](KyContentMgr*) {
        KyScrollDirView view(nullptr, "FolderView");
        view.resize(400, 200);
        view.show();
        view.loadFolders();
        // Selects the folder without a click. The click after it therefore counts as the first
        // one, and no editor opens yet.
        view.setCurrentFolder(lib + QStringLiteral("/Old"));
        KyFolderListBox* box = view.box(1);
        // Taken once and used for all the clicks: the column holds a single folder, so its row
        // stays in place when the column is filled again.
        const QPoint at = box->visualItemRect(box->item(0)).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(view.isRenaming());
        // A click on another item starts the count again.
        QTest::mouseClick(view.box(0)->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view.box(0)->visualItemRect(view.box(0)->item(0)).center());
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(view.isRenaming());
        // The second click in a row on the same selected item, with no other item clicked in
        // between.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(view.isRenaming());
        EXPECT_EQ(view.renameText(), QStringLiteral("Old"));

        // The order matters, since each case works on the directory the one before it left. An
        // empty name and an unchanged one both leave "Old" on the disk, so "New" can come last and
        // find it there.
        const struct
        {
            const char* text;
            const char* folder;
        } cases[] = {{"", "Old"}, {"Old", "Old"}, {"New", "New"}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.text);
            // The first case uses the editor that the second click opened; the later ones have to
            // open it again because the case before closed it.
            if (!view.isRenaming())
                view.renameCurrentFolder();
            ASSERT_TRUE(view.isRenaming());
            view.setRenameText(QString::fromUtf8(k.text));
            // A fresh spy for each case. The selection is announced at least once even when the
            // name stays as it was.
            QSignalSpy selected(&view, &KyScrollDirView::folderSelected);
            // The editor should have the focus, but a test window may never become active on some
            // platforms; then the key goes to the list instead.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            // If the key did not reach the editor, the rename is applied by calling the slot by
            // name, so the checks below do not depend on keyboard focus.
            if (view.isRenaming())
                QMetaObject::invokeMethod(&view, "applyRename");
            EXPECT_FALSE(view.isRenaming());
            EXPECT_TRUE(QDir(lib + QLatin1Char('/') + QString::fromUtf8(k.folder)).exists());
            ASSERT_TRUE(view.currentFolder());
            EXPECT_EQ(view.currentFolder()->getLabel(), QString::fromUtf8(k.folder));
            EXPECT_GE(selected.size(), 1);
        }
        // The old directory must be gone, which tells a rename from a new folder made beside it.
        EXPECT_FALSE(QDir(lib + QStringLiteral("/Old")).exists());
    });
}

TEST(KyTreeDirView, RootsComeInTheManagersOrderAndOpenOneLevelAhead)
{
    const QString content = kyLibrary(QStringLiteral("tree"), {QStringLiteral("A/A1/A11"), QStringLiteral("B")});
    const QString import = kyLibrary(QStringLiteral("treeimport"), {});
    const QString poser = kyLibrary(QStringLiteral("treeposer"), {QStringLiteral("Runtime/Libraries")});
    kyRunFolders({content}, [&](KyContentMgr* mgr) {
        // Added in the order content, poser, import, while the tree is expected to show content,
        // import, poser. The order of the roots thus follows the type of folder and not the time
        // of adding.
        mgr->addPoserDirectory(poser);
        mgr->addImportDirectory(import);
        KyTreeDirView view(nullptr, "FolderView");
        view.loadFolders();
        ASSERT_EQ(view.topLevelItemCount(), 3);
        const KyContentFolder::FolderType order[] = {KyContentFolder::NATIVE_TYPE, KyContentFolder::IMPORT_TYPE,
                                                     KyContentFolder::POSER_TYPE};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<KyFolderListViewItem*>(view.topLevelItem(i))->getFolder()->getFolderType(), order[i]);
        auto* root = static_cast<KyFolderListViewItem*>(view.topLevelItem(0));
        // Loading reads the sub-folders of a root at once, though the root is still closed.
        ASSERT_TRUE(root->childrenLoaded());
        ASSERT_EQ(root->childCount(), 2);
        auto* a = static_cast<KyFolderListViewItem*>(root->child(0));
        EXPECT_FALSE(a->childrenLoaded());
        // A does contain A1 on the disk. The count is 0 because this level has not been read,
        // which is why childrenLoaded() has to be asked before childCount() means anything.
        EXPECT_EQ(a->childCount(), 0);
        root->setOpen(true);
        EXPECT_TRUE(root->isExpanded());
        // Opening an item reads the children of its children. A now knows A1, while A1 itself
        // stays unread until A is opened.
        ASSERT_TRUE(a->childrenLoaded());
        ASSERT_EQ(a->childCount(), 1);
        auto* a1 = static_cast<KyFolderListViewItem*>(a->child(0));
        EXPECT_FALSE(a1->childrenLoaded());
        // Opening through the tree itself reads the next level too.
        view.expandItem(a);
        EXPECT_TRUE(a1->childrenLoaded());
        EXPECT_EQ(a1->childCount(), 1);

        // A path selects through closed levels; one that no root covers changes nothing.
        QSignalSpy selected(&view, &KyTreeDirView::folderSelected);
        // A1 was never opened, so the view has to go down through a closed item to reach A11. The
        // capitals and the trailing slash show that the tree compares paths as loosely as the
        // folder list does.
        view.setCurrentFolder(content.toUpper() + QStringLiteral("/A/A1/A11/"));
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.at(0).at(0).value<KyContentFolder*>()->getLabel(), QStringLiteral("A11"));
        view.setCurrentFolder(QStringLiteral("/elsewhere"));
        // Still the one signal from before: an unknown path neither selects nor clears.
        EXPECT_EQ(selected.size(), 1);

        // Destroying an item lets its folder's sub-folder list go.
        KyContentFolder* folder = a->getFolder();
        EXPECT_TRUE(folder->foldersAreLoaded());
        // The destructor of a QTreeWidgetItem takes it out of the tree together with its children,
        // so a1 must not be used after this.
        delete a;
        EXPECT_FALSE(folder->foldersAreLoaded());
        // Attached only now, so that a signal sent while the item was being deleted is not counted
        // with the one from clear().
        QSignalSpy cleared(&view, &KyTreeDirView::folderSelectionCleared);
        view.clear();
        EXPECT_EQ(cleared.size(), 1);
        EXPECT_EQ(view.topLevelItemCount(), 0);
    });
}

TEST(KyTreeDirView, AnInPlaceRenameRenamesTheFolderAndSelectsIt)
{
    const QString content = kyLibrary(QStringLiteral("treerename"), {QStringLiteral("Before")});
    kyRunFolders({content}, [&](KyContentMgr*) {
        KyTreeDirView view(nullptr, "FolderView");
        view.loadFolders();
        QTreeWidgetItem* item = view.topLevelItem(0)->child(0);
        ASSERT_TRUE(item);
        // This flag is what lets the tree open its in-place editor on an item.
        EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsEditable));
        // A root is renamed by no one.
        EXPECT_FALSE(view.topLevelItem(0)->flags().testFlag(Qt::ItemIsEditable));
        QSignalSpy selected(&view, &KyTreeDirView::folderSelected);
        // Changing the text of the item is what the in-place editor does when it closes, so this
        // runs the rename without any keyboard input.
        item->setText(0, QStringLiteral("After"));
        EXPECT_TRUE(QDir(content + QStringLiteral("/After")).exists());
        EXPECT_FALSE(QDir(content + QStringLiteral("/Before")).exists());
        // Exactly one selection, although the rename starts from a change to an item and may touch
        // that item again.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.at(0).at(0).value<KyContentFolder*>()->getLabel(), QStringLiteral("After"));
    });
}

TEST(KyFolderDrops, ContentIsTakenOnlyWhenTheFolderCanMoveAllOfIt)
{
    const QString lib = kyLibrary(QStringLiteral("drops"), {QStringLiteral("Target"), QStringLiteral("Source")});
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(lib + QStringLiteral("/Source/chair.kav")).open(QIODevice::WriteOnly);
    QFile(lib + QStringLiteral("/Target/table.kav")).open(QIODevice::WriteOnly);
    kyRunFolders({lib}, [&](KyContentMgr* mgr) {
        KyTreeDirView tree(nullptr, "FolderView");
        tree.resize(300, 300);
        tree.show();
        tree.loadFolders();
        KyScrollDirView list(nullptr, "FolderView");
        list.resize(400, 200);
        list.show();
        list.loadFolders();
        // Opens the root's column, so that Source and Target appear as rows 0 and 1 of box(1).
        list.setCurrentFolder(lib);
        // A row under a closed item has no visible rectangle, so the root must be open before the
        // points below are worked out.
        tree.expandItem(tree.topLevelItem(0));
        // Laid out before the points are taken.
        QCoreApplication::processEvents();
        QTreeWidgetItem* sourceItem = tree.topLevelItem(0)->child(0);
        QTreeWidgetItem* targetItem = tree.topLevelItem(0)->child(1);
        ASSERT_EQ(targetItem->text(0), QStringLiteral("Target"));
        auto* source = static_cast<KyFolderListViewItem*>(sourceItem)->getFolder();
        // The files of a folder are read separately from its sub-folders; the first file is asked
        // for only after this.
        source->loadFiles();
        KyContentFile* chair = source->getFirstFile();
        ASSERT_TRUE(chair);
        const QPoint onTree = tree.visualItemRect(targetItem).center();
        const QPoint onSource = tree.visualItemRect(sourceItem).center();
        // Five pixels above the lower edge, well under the three rows of the tree, so no item lies
        // there.
        const QPoint belowTree(5, tree.viewport()->height() - 5);
        KyFolderListBox* column = list.box(1);
        const QPoint onColumn = column->visualItemRect(column->item(1)).center();
        ASSERT_EQ(column->item(1)->text(), QStringLiteral("Target"));

        // The index -1 marks content named by its path alone; the category tests pass a database
        // index in its place.
        const auto location = [&](const char* name, const QString& folder) {
            return KyContentLocation(-1, 0, QString::fromUtf8(name), folder);
        };
        KyTArray<KyContentLocation> good;
        good.append(location("chair.kav", lib + QStringLiteral("/Source")));
        good.append(location("", QString()));
        // The second entry holds a full path in the name and leaves the folder empty, so both ways
        // of writing a location are covered. No lamp.kav exists on the disk: the views announce it
        // from the path alone.
        good[1] = KyContentLocation(-1, 0, lib + QStringLiteral("/Source/lamp.kav"), QString());
        // One entry would be taken and the other not, so the whole list has to be refused and not
        // even the chair may be announced.
        KyTArray<KyContentLocation> mixed;
        mixed.append(location("chair.kav", lib + QStringLiteral("/Source")));
        // A foreign file belongs in no native folder.
        mixed.append(location("table.obj", lib + QStringLiteral("/Source")));
        QByteArray shortList = KyContentListDrag::encodeContentList(good);
        // Overwrites the first byte of the encoded list, so that it claims three entries while the
        // data ends after two. Decoding has to notice that it ran out and drop everything,
        // including the two entries that can be read.
        shortList[0] = char(3);

        KyTSharedPointer<KyContentFile> foreign(new KyContentFile(-1, lib + QStringLiteral("/Source/table.obj"), nullptr));
        const QString chairPath = lib + QStringLiteral("/Source/chair.kav");
        const QString lampPath = lib + QStringLiteral("/Source/lamp.kav");

        struct Case
        {
            const char* what;
            QString type;
            QByteArray bytes;
            bool ownDrag;
            int accepted;
            // The paths expected from the signals, in order. Its size is also the expected number
            // of signals and the total each of them reports.
            QStringList announced;
        };
        // The cases "from elsewhere" carry the same bytes as cases that are accepted and differ
        // only in having no drag of this program behind them, so nothing but the missing source
        // can be the reason for refusing.
        const Case cases[] = {
            {"one file", KyContentFileDrag::mimeType(), KyContentFileDrag::encodeContentFile(chair), true, 1, {chairPath}},
            {"one file the target cannot take", KyContentFileDrag::mimeType(), KyContentFileDrag::encodeContentFile(foreign), true, 0, {}},
            {"a file from elsewhere", KyContentFileDrag::mimeType(), KyContentFileDrag::encodeContentFile(chair), false, 0, {}},
            {"a list", KyContentListDrag::mimeType(), KyContentListDrag::encodeContentList(good), true, 1, {chairPath, lampPath}},
            {"a list with a file of the target", KyContentListDrag::mimeType(), KyContentListDrag::encodeContentList(mixed), true, 0, {}},
            {"a list that names more than it holds", KyContentListDrag::mimeType(), shortList, true, 0, {}},
            {"a list from elsewhere", KyContentListDrag::mimeType(), KyContentListDrag::encodeContentList(good), false, 0, {}},
            {"another type", QStringLiteral("text/plain"), QByteArray("x"), true, 0, {}},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            struct
            {
                // In the folder list the events go to the viewport of a column, but the signal
                // comes from the view around it, so the two are kept separately. The tree is the
                // source of the drag in both cases, which also covers dragging from one view into
                // the other.
                QWidget* viewport;
                QPoint at;
                QObject* view;
            } targets[] = {{tree.viewport(), onTree, &tree}, {column->viewport(), onColumn, &list}};
            for (const auto& t : targets) {
                SCOPED_TRACE(t.view->metaObject()->className());
                // The files live only while the signal is sent: their paths are taken then.
                QStringList paths;
                const auto record = [&paths](KyContentFile* file, KyContentFolder*, int, int) {
                    paths << (file ? file->getFullPath() : QString());
                };
                // The signals belong to different classes and so have different member pointer
                // types, which is why each view needs a connect call of its own.
                const QMetaObject::Connection recorder = t.view == &tree
                                                             ? QObject::connect(&tree, &KyTreeDirView::fileDroppedOnFolder, record)
                                                             : QObject::connect(&list, &KyScrollDirView::fileDroppedOnFolder, record);
                // The view is only known as a QObject here, so the signal is named by its text
                // form, which is looked up at run time. The text must match the declared signature
                // in both classes.
                QSignalSpy dropped(t.view, SIGNAL(fileDroppedOnFolder(KyContentFile*, KyContentFolder*, int, int)));
                std::unique_ptr<QMimeData> data(kyPayload(k.type, k.bytes));
                EXPECT_EQ(kyDropOn(t.viewport, &tree, t.at, data.get(), k.ownDrag), bool(k.accepted));
                // The recorder writes to a local of this pass, so it must be gone before that
                // local is.
                QObject::disconnect(recorder);
                EXPECT_EQ(paths, k.announced);
                ASSERT_EQ(dropped.size(), k.announced.size());
                for (int i = 0; i < dropped.size(); ++i) {
                    EXPECT_EQ(dropped.at(i).at(1).value<KyContentFolder*>()->getLabel(), QStringLiteral("Target"));
                    // Each file is announced with its position and the total: the list of two
                    // gives (0, 2) and then (1, 2), so a receiver can tell the first and last file
                    // of a drop.
                    EXPECT_EQ(dropped.at(i).at(2).toInt(), i);
                    EXPECT_EQ(dropped.at(i).at(3).toInt(), k.announced.size());
                }
            }
        }
        // Empty space takes nothing.
        std::unique_ptr<QMimeData> data(kyPayload(KyContentFileDrag::mimeType(), KyContentFileDrag::encodeContentFile(chair)));
        // The chair already lies in Source, and its own folder still accepts it.
        EXPECT_TRUE(kyDropOn(tree.viewport(), &tree, onSource, data.get()));
        EXPECT_FALSE(kyDropOn(tree.viewport(), &tree, belowTree, data.get()));
        // The views only announce a drop. No one here is connected to move anything, so the file
        // stays in place after all the accepted drops above.
        EXPECT_TRUE(QFile::exists(lib + QStringLiteral("/Source/chair.kav")));
        Q_UNUSED(mgr);
    });
}

TEST(KyContentBrowserOnScreen, TheFolderListShowsEachFoldersPictureAndAClickOpensIt)
{
    // Declared outside the run because the references below point into it and the body uses them.
    const KyPicturedLibrary library(KyAppTest::home() + QStringLiteral("/screen/Mapped"));
    const QString& root = library.root;
    const QRgb rootColour = library.rootColour;
    const QRgb peopleColour = library.peopleColour;
    kyRunFolders({root}, [&](KyContentMgr*) {
        KyContentBrowser browser(nullptr, "ContentBrowser");
        browser.setViewType(FolderListViewType);
        browser.setGeometry(40, 40, 400, 240);
        browser.show();
        // The pixels are read from the screen itself, so the window must really be showing before
        // any are counted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        // Counts the screen's pixels of a colour inside a column of the browser.
        const auto seen = [&](int column, QRgb colour) {
            QCoreApplication::processEvents();
            // Window 0 stands for the whole screen, so the pixel positions in the image are those
            // of the screen, as is the mapped area below.
            const QImage shot = browser.screen()->grabWindow(0).toImage();
            KyScrollDirView* list = browser.listView();
            const QRect area(browser.mapToGlobal(QPoint(column * list->boxWidth(), 0)), QSize(list->boxWidth(), browser.height()));
            int count = 0;
            // bottom() and right() of a QRect are the last positions inside it, hence <=. The
            // bounds test comes before pixel(), so parts of the column off the screen are skipped,
            // and the mask leaves the alpha byte out of the comparison.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += QRect(QPoint(0, 0), shot.size()).contains(x, y) && (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
            return count;
        };
        // The pictures are made after the list shows, in their own time on a busy machine.
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return seen(0, rootColour) >= 24 * 24 / 2; }, 20000));
        // Before the click the second column is empty, so a later find in it can only come from
        // opening the root.
        EXPECT_EQ(seen(1, peopleColour), 0);
        KyFolderListBox* first = browser.listView()->box(0);
        QTest::mouseClick(first->viewport(), Qt::LeftButton, Qt::NoModifier, first->visualItemRect(first->item(0)).center());
        ASSERT_EQ(browser.listView()->usedBoxes(), 2);
        EXPECT_EQ(browser.listView()->box(1)->item(0)->text(), QStringLiteral("People"));
        // Half of a 24 by 24 square, 288 pixels, is enough, so the check does not depend on every
        // pixel of the picture having the exact colour.
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return seen(1, peopleColour) >= 24 * 24 / 2; }, 20000));
    });
}

TEST(KyCategoryDrops, CategoriesMoveOnlyWhereNoCycleComesOfIt)
{
    kyRunViews([](KyViewDb& db) {
        const int a = db.category("A");
        const int child = db.category("Child", a);
        const int b = db.category("B");
        const int loner = db.category("Loner", b);
        const int twin = db.category("Twin", b);
        // A second "Twin", this one under A, so that moving the one from B into A meets a category
        // of the same name.
        db.category("Twin", a);
        KyCategoryView view(nullptr, false);
        view.setGeometry(40, 40, 600, 240);
        view.show();
        view.loadCategories(false);
        // Selecting A fills the second box with its children, which is where the row of Child is
        // found below.
        view.changeCategory(a);
        QCoreApplication::processEvents();
        ASSERT_EQ(view.usedBoxes(), 2);
        KyCategoryListBox* top = view.box(0);
        KyCategoryListBox* below = view.box(1);
        // A category that is not in the box gives a point far outside it, so a drop there hits no
        // row.
        const auto rowOf = [](KyCategoryListBox* box, int index) {
            for (int i = 0; i < box->count(); ++i) {
                if (static_cast<KyContentCategory*>(box->item(i))->getIndex() == index)
                    return box->visualItemRect(box->item(i)).center();
            }
            return QPoint(-100, -100);
        };
        // The unique_ptr is a temporary in the calls below. It lives to the end of the whole
        // statement, so the pointer from get() is good for as long as kyDropOn runs.
        const auto drag = [&](const QList<int>& indices) {
            auto* data = new QMimeData;
            data->setData(KyContentCategoryDrag::mimeType(), KyContentCategoryDrag::encodeContentCategories(indices));
            return std::unique_ptr<QMimeData>(data);
        };
        // Onto itself, and onto a category below itself: refused, and nothing moves.
        EXPECT_FALSE(kyDropOn(top->viewport(), top, rowOf(top, a), drag({a}).get()));
        // A is the parent of Child; moving it there would leave the two holding each other, cut
        // off from the root.
        EXPECT_FALSE(kyDropOn(below->viewport(), top, rowOf(below, child), drag({a}).get()));
        EXPECT_EQ(KyContentDBRunner::getParentIndex(a), 1);
        // From another program: refused.
        EXPECT_FALSE(kyDropOn(top->viewport(), top, rowOf(top, b), drag({child}).get(), false));
        EXPECT_EQ(KyContentDBRunner::getParentIndex(child), a);

        // A same-named category asks; Cancel keeps what was done before it.
        KyMessageService::clearRequests();
        // Answers are counted from 0 in the order of the buttons checked below: 0 is "Yes to All",
        // 1 is "Yes" and 2 is "Cancel".
        KyMessageService::queueAnswer(2);
        view.moveCategoryToCategory({loner, twin}, a);
        // Loner has no namesake in A and moves without a question, so the only request is the one
        // for Twin.
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Merge Categories?"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("A category named 'Twin' already exists here.  Would you like to merge the content?"));
        QStringList buttons = KyMessageService::requests().first().buttons;
        // The "&" marks a keyboard shortcut in a button's text; it is taken out so that the check
        // covers the wording only.
        buttons.replaceInStrings(QStringLiteral("&"), QString());
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Yes to All"), QStringLiteral("Yes"), QStringLiteral("Cancel")}));
        EXPECT_EQ(KyContentDBRunner::getParentIndex(loner), a);
        EXPECT_EQ(KyContentDBRunner::getParentIndex(twin), b);

        // Onto empty space of the first box: the categories become top categories.
        view.changeCategory(a);
        QCoreApplication::processEvents();
        below = view.box(1);
        const QPoint empty(5, below->viewport()->height() - 5);
        // Empty space in the second box stands for A, whose children it lists. Child is there
        // already, so the drop is accepted and its parent stays the same.
        EXPECT_TRUE(kyDropOn(below->viewport(), top, empty, drag({child}).get()));
        EXPECT_EQ(KyContentDBRunner::getParentIndex(child), a);
        top = view.box(0);
        EXPECT_TRUE(kyDropOn(top->viewport(), top, QPoint(5, top->viewport()->height() - 5), drag({child}).get()));
        EXPECT_EQ(KyContentDBRunner::getParentIndex(child), 1);
        // Takes away answers that were not used, so they cannot reply to a question in a later
        // test.
        KyMessageService::clearAnswers();
    });
}

TEST(KyCategoryDrops, RestingOnACategoryOpensItAfter750Milliseconds)
{
    kyRunViews([](KyViewDb& db) {
        const int a = db.category("A");
        const int b = db.category("B");
        db.category("Inside", b);
        KyCategoryView view(nullptr, false);
        view.setGeometry(40, 40, 600, 240);
        view.show();
        view.loadCategories(false);
        view.changeCategory(a);
        KyCategoryListBox* top = view.box(0);
        // Found by type, as the view does not have to expose it. This relies on the first QTimer
        // below the view being the one that opens categories.
        QTimer* timer = view.findChild<QTimer*>();
        ASSERT_TRUE(timer);
        KyContentCategory* entryA = nullptr;
        KyContentCategory* entryB = nullptr;
        for (int i = 0; i < top->count(); ++i) {
            // Whatever is not A lands in entryB, which fits only while A and B are the sole
            // entries of the first box.
            auto* category = static_cast<KyContentCategory*>(top->item(i));
            (category->getIndex() == a ? entryA : entryB) = category;
        }
        ASSERT_TRUE(entryA && entryB);
        // The signal is sent directly, which gives the test full control over when the drag seems
        // to reach a category.
        emit top->dragOver(entryB);
        ASSERT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 750);
        // Moving to another category before the time is up starts the wait again.
        QTest::qWait(300);
        // A has no children, so only the first box is in use; a second one would mean that B had
        // opened early.
        EXPECT_EQ(view.usedBoxes(), 1);
        emit top->dragOver(entryA);
        EXPECT_TRUE(timer->isActive());
        // After 300 ms a timer left running would have about 450 ms to go. More than 600 can only
        // mean that it was started again from 750.
        EXPECT_GT(timer->remainingTime(), 600);
        QTest::qWait(300);
        EXPECT_EQ(view.usedBoxes(), 1);
        emit top->dragOver(entryB);
        EXPECT_TRUE(timer->isActive());
        EXPECT_GT(timer->remainingTime(), 600);
        // B has a child, so opening it brings the second box into use. The limit is far above 750
        // ms to allow for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(view.usedBoxes(), 2, 5000);
        // It fires once per wait; a timer still running would open the category again and again.
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(view.getCurrentCategory()->getIndex(), b);
    });
}

TEST(KyCategoryDrops, AFileCopiedOutOfUncategorizedIsMovedAndItsEmptiedCategoriesGo)
{
    // In the first case Source loses the file and is removed, in the second both stay. Everything
    // else is the same, so the difference comes from the tree that Holder belongs to.
    const struct
    {
        const char* what;
        bool loose;
        bool stillInSource;
        bool sourceKept;
    } cases[] = {{"out of a category below Un-categorized", true, false, false},
                 {"out of a category of the main tree", false, true, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        kyRunViews([&](KyViewDb& db) {
            // Parent 0 puts Holder below Un-categorized, parent 1 below the root of the main tree.
            const int holder = db.category("Holder", k.loose ? 0 : 1);
            const int source = db.category("Source", holder);
            const int kept = db.category("Kept", holder);
            // Keeps both Kept and Holder from being empty, so removing emptied categories has to
            // stop at Source.
            db.file(QStringLiteral("other.pz2"), kept);
            const int target = db.category("Target");
            // The only file in Source, so moving it out leaves that category empty.
            const int chair = db.file(QStringLiteral("chair.pz2"), source);
            if (k.loose)
                ASSERT_EQ(KyContentDBRunner::getRootIndex(source), 0);
            KyCategoryView view(nullptr, false);
            view.setGeometry(40, 40, 600, 240);
            view.show();
            view.loadCategories(false);
            view.changeCategory(source);
            QCoreApplication::processEvents();
            ASSERT_EQ(view.getCurrentCategory()->getIndex(), source);
            KyCategoryListBox* top = view.box(0);
            // Starts outside the box, so that the check after the loop fails if Target was not
            // found or its row is out of sight.
            QPoint onTarget(-100, -100);
            for (int i = 0; i < top->count(); ++i) {
                if (static_cast<KyContentCategory*>(top->item(i))->getIndex() == target)
                    onTarget = top->visualItemRect(top->item(i)).center();
            }
            ASSERT_TRUE(top->viewport()->rect().contains(onTarget));
            KyTArray<KyContentLocation> locations;
            // The location carries the database index of the file, by which its categories are
            // looked up again below.
            locations.append(KyContentLocation(chair, 0, QStringLiteral("chair.pz2"), QStringLiteral("/lib")));
            std::unique_ptr<QMimeData> data(kyPayload(KyContentListDrag::mimeType(), KyContentListDrag::encodeContentList(locations)));
            // The drop asks for a copy in both cases. In the main tree that adds Target and keeps
            // Source, while below Un-categorized the same request ends as a move.
            EXPECT_TRUE(kyDropOn(top->viewport(), top, onTarget, data.get(), true, Qt::CopyAction));

            QList<int> categories;
            KyContentDBRunner::getItemCategoryIndices(chair, categories);
            EXPECT_TRUE(categories.contains(target));
            EXPECT_EQ(categories.contains(source), k.stillInSource);
            QList<KyCategoriesTableStruct> below;
            // Reads the children of Holder from the database and not from the view, so the result
            // does not depend on what the boxes currently show.
            KyContentDBRunner::getCategories(holder, below);
            QStringList names;
            for (const KyCategoriesTableStruct& row : std::as_const(below))
                names << row.name;
            // Only the emptied category goes; its parent still holds a category with content.
            EXPECT_EQ(names.contains(QStringLiteral("Source")), k.sourceKept) << names.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(names.contains(QStringLiteral("Kept")));
        });
    }
}
