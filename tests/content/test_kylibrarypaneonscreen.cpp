// The Content pane of the main window as a user meets it, each case on an X server of its own:
// what the screen shows is read back with ImageMagick's import and xwininfo, the pointer is
// xdotool's, and the drags come from another program.
#include "kyapptestcore.h"
#include "kycontentviewtest.h"
#include "kytesthome.h"
#include "../interface/kyxdotool.h"

#include "base/kyapp.h"
#include "content/kycategorylistbox.h"
#include "content/kycategoryview.h"
#include "content/kycontentbrowser.h"
#include "content/kycontentcategory.h"
#include "content/kycontentcategorydrag.h"
#include "content/kycontentfolder.h"
#include "content/kycontentlistdrag.h"
#include "content/kycontentmgr.h"
#include "content/kyfileicontooltip.h"
#include "content/kyfileiconview.h"
#include "content/kyfolderlistbox.h"
#include "content/kylibrarypane.h"
#include "content/kylibraryviewfile.h"
#include "content/kyscrolldirview.h"
#include "content/kytreedirview.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

// The Content pane torn off into a window of its own at a place of the screen the case picks,
// shown, with only the given folder mapped.
KyLibraryPane* kyShowContentPane(const QString& root, const QRect& place)
{
    // kyShowFolderList waits for exactly one root entry, so mappings left in any of the three
    // lists would make it time out. They are emptied before the case's folder is added.
    KyContentMgr* mgr = kyApp->getContentMgr();
    mgr->removeAllContentDirectories();
    mgr->removeAllImportDirectories();
    mgr->removeAllPoserDirectories();
    mgr->addContentDirectory(root);
    KyPaneMgr* panes = kyApp->getInterface()->getPaneMgr();
    auto* pane = qobject_cast<KyLibraryPane*>(panes->findPane("KyLibraryPane"));
    EXPECT_NE(pane, nullptr);
    // EXPECT_NE records the failure but does not leave the function, and ASSERT cannot be used
    // where a value is returned. The null goes back to the caller, whose own ASSERT_TRUE ends the
    // case.
    if (!pane)
        return nullptr;
    panes->showPane(pane);
    panes->tearOffPane(pane, place.x(), place.y());
    // Asked for after the tear-off, because window() of a docked pane is the main window. The
    // check below catches a pane that stayed docked.
    QWidget* window = pane->window();
    EXPECT_NE(window, kyApp->getInterface());
    // The tear-off was given a position and no size. The cases work out screen points from this
    // rectangle, so the wait below lasts until the window reports exactly it.
    window->setGeometry(place);
    window->raise();
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return pane->isVisible() && window->geometry() == place; }));
    // Drawn and settled before anything is read from the screen.
    KyAppTest::waitFor([]() { return false; }, 300);
    return pane;
}

// The pane's folders as a list, once it shows the one root folder.
KyScrollDirView* kyShowFolderList(KyLibraryPane* pane)
{
    pane->setViewType(KyLibraryPane::FolderList);
    KyScrollDirView* list = pane->getBrowser()->listView();
    // Each poll fetches box(0) again and tests it for null before asking for its count, since the
    // first column may not exist yet when the view type has just changed.
    const bool shown = KyAppTest::waitFor([&]() { return list->isVisible() && list->box(0) && list->box(0)->count() == 1; });
    EXPECT_TRUE(shown);
    // A list that never came to show its one folder is returned as null, so the caller's
    // ASSERT_TRUE stops the case before it clicks on anything.
    return shown ? list : nullptr;
}

// The whole screen as the X server has it.
QImage kyScreenshot(const QString& name)
{
    const QString file = KyAppTest::home() + QLatin1Char('/') + name + QStringLiteral(".png");
    // A picture left by an earlier call would otherwise be read as the new one if import failed to
    // write.
    QFile::remove(file);
    // execute() returns the exit code, or a negative number when the tool cannot be started or
    // crashes, so a missing import fails here too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
    QImage shot(file);
    // An image that could not be read is null and has size 0 x 0, so this also catches a missing
    // or broken file. The cases rely on the same 1280 x 1024 when they place windows.
    EXPECT_EQ(shot.size(), QSize(1280, 1024)) << name.toStdString();
    return shot;
}

// Counts the pixels of the area whose red, green and blue equal the colour exactly; the mask drops
// the alpha byte. The area is in screen coordinates, which are also the coordinates of a shot of
// the root window.
int kyPixelsOf(const QImage& shot, const QRect& area, QRgb colour)
{
    int count = 0;
    // A column may reach past the edge of the screen, where pixel() has nothing valid to read. An
    // area wholly outside leaves an empty rectangle, both loops run zero times and the count is 0.
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// Counts the events of a drag that reach a widget: enters and moves, and drops.
class KyDragEvents : public QObject
{
public:
    // Item views get their drag events on the viewport, so that is the widget to pass. Qt drops
    // the filter by itself when this object is destroyed.
    explicit KyDragEvents(QWidget* widget) { widget->installEventFilter(this); }
    int seen = 0;
    int dropped = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparisons give 0 or 1, so an event adds at most one to either counter.
        seen += event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
        dropped += event->type() == QEvent::Drop;
        // False lets the event go on to the widget. Returning true would swallow it, and the case
        // would then test this filter instead of the widget's own answer.
        return false;
    }
};

// The other program drags the bytes as the type onto the screen point with the real pointer;
// what it reports of the drop ("accepted" or "ignored").
QString kyDragFromOtherProgram(const QByteArray& payload, const QString& type, const QPoint& target)
{
    QProcess source;
    source.setProgram(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/kypanedragsource"));
    // The bytes travel as hex because a command line argument ends at the first zero byte, which
    // an encoded payload may well contain.
    source.setArguments({QString::fromLatin1(payload.toHex()), type, QStringLiteral("hex")});
    source.start();
    EXPECT_TRUE(source.waitForStarted(5000));
    // The first line the source prints is the screen point to start the drag from, as two numbers
    // such as "40 60". waitFor keeps this program's event loop turning meanwhile, which a blocking
    // read would not.
    EXPECT_TRUE(KyAppTest::waitFor([&]() { return source.canReadLine(); }, 20000));
    const QList<QByteArray> at = source.readLine().trimmed().split(' ');
    EXPECT_EQ(at.size(), 2);
    // Without both numbers at(1) would be out of range. The drag is then left out, and the failed
    // size check above already marks the case.
    if (at.size() == 2)
        EXPECT_TRUE(kyDragWithPointer(QPoint(at.at(0).toInt(), at.at(1).toInt()), target));
    // The result is not checked here: if no line comes within 5 seconds, readLine() gives nothing
    // and the empty answer matches neither word the callers may expect.
    KyAppTest::waitFor([&]() { return source.canReadLine(); }, 5000);
    const QString answer = QString::fromLatin1(source.readLine()).trimmed();
    // The source runs until it is told to quit. waitForFinished also sends the written bytes on
    // their way, as no event loop turns between the two calls.
    source.write("quit\n");
    EXPECT_TRUE(source.waitForFinished(20000));
    return answer;
}

// The windows on the X server of that size, as xwininfo lists the root's children: where each
// lies, and whether it is mapped and viewable.
struct KyXWindow
{
    QRect geometry;
    bool viewable = false;
};

// Asks the X server instead of Qt, so the answer is where a window really lies. An empty list
// means that no window has the size or that xwininfo failed; a caller that expects a window must
// check the count.
QList<KyXWindow> kyXWindowsOfSize(const QSize& size)
{
    QList<KyXWindow> found;
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!tree.waitForFinished(10000) || tree.exitCode() != 0)
        return found;
    // A child line ends like "120x40+0+0  +1159+983". The captures are the window's id, 120, 40,
    // +1159 and +983; the first pair of offsets is relative to the parent and is skipped, the
    // second is the place on the screen.
    const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+([+-]-?\\d+)([+-]-?\\d+)$"));
    for (const QString& line : QString::fromLatin1(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = child.match(line);
        if (!match.hasMatch() || QSize(match.captured(2).toInt(), match.captured(3).toInt()) != size)
            continue;
        // The list of children does not tell whether a window is mapped, so each window of the
        // right size is asked about by its id.
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)});
        info.waitForFinished(10000);
        KyXWindow window;
        window.geometry = QRect(QPoint(match.captured(4).toInt(), match.captured(5).toInt()), size);
        // An unmapped window reports IsUnMapped and one with an unmapped ancestor IsUnviewable;
        // neither contains the text looked for.
        window.viewable = QString::fromLatin1(info.readAllStandardOutput()).contains(QStringLiteral("Map State: IsViewable"));
        found << window;
    }
    return found;
}

} // namespace

TEST(KyLibraryPaneOnScreen, TheFolderListShowsTheMappedFoldersPictureAndAClickOpensPeople)
{
    const KyPicturedLibrary library(KyAppTest::home() + QStringLiteral("/onscreen/Mapped"));
    const QString& root = library.root;
    const QRgb rootColour = library.rootColour;
    const QRgb peopleColour = library.peopleColour;
    KyAppTest::runOnPrivateDisplay([&]() {
        KyLibraryPane* pane = kyShowContentPane(root, QRect(100, 80, 520, 640));
        ASSERT_TRUE(pane);
        KyScrollDirView* list = kyShowFolderList(pane);
        ASSERT_TRUE(list);
        KyAppTest::waitFor([]() { return false; }, 300);
        // The screen rectangle of the list's i-th column. With columns 200 wide and the list
        // scrolled by 50, column 1 starts 150 pixels into the viewport. It is worked out anew on
        // each call, because opening a folder may scroll the list.
        const auto column = [&](int i) {
            return QRect(list->viewport()->mapToGlobal(QPoint(i * list->boxWidth() - list->horizontalScrollBar()->value(), 0)),
                         QSize(list->boxWidth(), list->viewport()->height()));
        };
        const QImage before = kyScreenshot(QStringLiteral("folderlist"));
        // Asks for at least 24 * 24 / 2 = 288 pixels of the exact colour, so a few stray ones do
        // not pass for the picture and its edges may be blended.
        EXPECT_GE(kyPixelsOf(before, column(0), rootColour), 24 * 24 / 2);
        EXPECT_EQ(kyPixelsOf(before, column(1), peopleColour), 0);
        // The colour must be nowhere on the screen before the click; otherwise finding it
        // afterwards would not prove that the click opened the folder.
        EXPECT_EQ(kyPixelsOf(before, before.rect(), peopleColour), 0);

        KyFolderListBox* first = list->box(0);
        // visualItemRect is relative to the viewport, so the point is mapped through the viewport
        // and not through the list box, whose frame would shift it.
        ASSERT_TRUE(kyClickAt(first->viewport()->mapToGlobal(first->visualItemRect(first->item(0)).center())));
        // usedBoxes() is tested first, so the second column is looked into once it is in use.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return list->usedBoxes() == 2 && list->box(1)->count() == 1; }));
        EXPECT_EQ(list->box(1)->item(0)->text(), QStringLiteral("People"));
        KyAppTest::waitFor([]() { return false; }, 300);
        const QImage after = kyScreenshot(QStringLiteral("folderlistopened"));
        EXPECT_GE(kyPixelsOf(after, column(0), rootColour), 24 * 24 / 2);
        EXPECT_GE(kyPixelsOf(after, column(1), peopleColour), 24 * 24 / 2);
    });
}

// The folder list goes to a folder and then to its sibling, as the favourites take it there: the
// pane's Back button, clicked with the real pointer, goes to the first one, not to the root the
// list selected on its way.
TEST(KyLibraryPaneOnScreen, BackInTheFolderListGoesToTheFolderTheUserWasIn)
{
    const QString root = KyAppTest::home() + QStringLiteral("/onscreen/Back");
    const QString a = root + QStringLiteral("/Animals"), b = root + QStringLiteral("/Buildings");
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    KyAppTest::runOnPrivateDisplay([&]() {
        KyLibraryPane* pane = kyShowContentPane(root, QRect(100, 80, 520, 640));
        ASSERT_TRUE(pane);
        KyScrollDirView* list = kyShowFolderList(pane);
        ASSERT_TRUE(list);
        // The path of the list's current folder, or an empty string while there is none, which
        // equals neither of the two paths waited for.
        const auto shown = [&]() { return list->currentFolder() ? list->currentFolder()->getFullPath() : QString(); };
        for (const QString& folder : {a, b}) {
            // The next folder is asked for when this one has become current, so the list has truly
            // been in Animals before it goes to Buildings.
            pane->setCurrentFolder(folder);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return shown() == folder; })) << shown().toStdString();
        }
        auto* back = pane->findChild<QWidget*>(QStringLiteral("BackButton"));
        ASSERT_NE(back, nullptr);
        // A hidden button has no place on the screen for the real pointer to hit.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return back->isVisible(); }));
        ASSERT_TRUE(kyClickAt(back->mapToGlobal(back->rect().center())));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return shown() == a; })) << shown().toStdString();
        // Column 1 holds the root's subfolders. The current folder and the selection are checked
        // apart, since the one could go back while the other still marked Buildings.
        KyFolderListBox* second = list->box(1);
        ASSERT_NE(second, nullptr);
        ASSERT_FALSE(second->selectedItems().isEmpty());
        EXPECT_EQ(second->selectedItems().first()->text(), QStringLiteral("Animals")) << "the list shows where the user was";
    });
}

// The payload is written by the program's own encoder under its own type, so the refusal cannot be
// put down to data in an unknown form. What sets this drag apart is that it comes from another
// process.
TEST(KyLibraryPaneOnScreen, ContentDraggedFromAnotherProgramOntoATreeFolderIsRefusedAndStays)
{
    const QString root = KyAppTest::home() + QStringLiteral("/onscreen/Dropped");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Source")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Target")));
    const QString chair = root + QStringLiteral("/Source/chair.kav");
    ASSERT_TRUE(KyTestHome::writeFile(chair, "chair"));
    KyAppTest::runOnPrivateDisplay([&]() {
        KyLibraryPane* pane = kyShowContentPane(root, QRect(500, 80, 520, 640));
        ASSERT_TRUE(pane);
        pane->setViewType(KyLibraryPane::FolderTree);
        KyTreeDirView* tree = pane->getBrowser()->treeView();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return tree->isVisible() && tree->topLevelItemCount() == 1; }));
        // An item under a collapsed parent has an empty visualItemRect, so the root must be open
        // before the place of Target is worked out.
        tree->expandItem(tree->topLevelItem(0));
        QTreeWidgetItem* target = nullptr;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
            if (tree->topLevelItem(0)->child(i)->text(0) == QStringLiteral("Target"))
                target = tree->topLevelItem(0)->child(i);
        }
        ASSERT_TRUE(target);
        KyAppTest::waitFor([]() { return false; }, 200);
        const QPoint onTarget = tree->viewport()->mapToGlobal(tree->visualItemRect(target).center());

        KyTArray<KyContentLocation> locations;
        locations.append(KyContentLocation(-1, 0, QStringLiteral("chair.kav"), root + QStringLiteral("/Source")));
        KyDragEvents events(tree->viewport());
        // The browser's signal is watched besides the raw events, so a drop that reached the
        // browser by another way than the viewport would show up too.
        QSignalSpy dropped(pane->getBrowser(), &KyContentBrowser::fileDroppedOnFolder);
        const QString answer =
            kyDragFromOtherProgram(KyContentListDrag::encodeContentList(locations), KyContentListDrag::mimeType(), onTarget);
        EXPECT_EQ(answer, QStringLiteral("ignored"));
        // The drag did pass over the tree, which took none of it.
        EXPECT_GT(events.seen, 0);
        // The refusal is checked at three depths: no drop event at the viewport, no signal from
        // the browser, and on disk the file still in Source with no copy in Target.
        EXPECT_EQ(events.dropped, 0);
        EXPECT_EQ(dropped.size(), 0);
        EXPECT_TRUE(QFile::exists(chair));
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/Target/chair.kav")));
    });
}

TEST(KyLibraryPaneOnScreen, CategoriesDraggedFromAnotherProgramOntoTheCategoryListAreRefused)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyContentDBRunner::close();
        KyViewDb db;
        const int a = db.category("Alpha");
        const int b = db.category("Beta");
        const QString root = KyAppTest::home() + QStringLiteral("/onscreen/Categorized");
        ASSERT_TRUE(QDir().mkpath(root));
        KyLibraryPane* pane = kyShowContentPane(root, QRect(500, 80, 520, 640));
        ASSERT_TRUE(pane);
        pane->setViewType(KyLibraryPane::Categories);
        KyCategoryView* view = pane->getBrowser()->categoryView();
        KyCategoryListBox* top = nullptr;
        QListWidgetItem* beta = nullptr;
        ASSERT_TRUE(KyAppTest::waitFor([&]() {
            // The first column is fetched anew on each poll and is null until the view is visible;
            // the loop's condition then skips the search.
            top = view->isVisible() ? view->box(0) : nullptr;
            for (int i = 0; top && i < top->count(); ++i) {
                // Beta is recognised by its database index, not by its label. The cast relies on
                // the entries of this list being KyContentCategory objects.
                if (static_cast<KyContentCategory*>(top->item(i))->getIndex() == b)
                    beta = top->item(i);
            }
            return beta != nullptr;
        }));
        KyAppTest::waitFor([]() { return false; }, 200);
        const QPoint onBeta = top->viewport()->mapToGlobal(top->visualItemRect(beta).center());

        KyDragEvents events(top->viewport());
        // The payload names Alpha while the pointer lets go over Beta, so a drop that was taken
        // would move Alpha under Beta.
        const QString answer = kyDragFromOtherProgram(KyContentCategoryDrag::encodeContentCategories({a}),
                                                      KyContentCategoryDrag::mimeType(), onBeta);
        EXPECT_EQ(answer, QStringLiteral("ignored"));
        EXPECT_GT(events.seen, 0);
        EXPECT_EQ(events.dropped, 0);
        // Had the drop been taken, Alpha's parent would now be b. Both categories must still have
        // the same parent, 1.
        EXPECT_EQ(KyContentDBRunner::getParentIndex(a), 1);
        EXPECT_EQ(KyContentDBRunner::getParentIndex(b), 1);
    });
}

TEST(KyLibraryPaneOnScreen, AFileTipRaisedNearTheCornerEndsOnePixelInsideTheScreen)
{
    const QString root = KyAppTest::home() + QStringLiteral("/onscreen/Tips");
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(KyTestHome::writeFile(root + QStringLiteral("/chair.kav"), "chair"));
    KyAppTest::runOnPrivateDisplay([&]() {
        // The pane at its least size in the screen's lower right corner.
        KyLibraryPane* pane = kyShowContentPane(root, QRect(1280 - 160, 1024 - 320, 160, 320));
        // The window starts at (1280 - 160, 1024 - 320) = (1120, 704) and ends on the last column
        // and row, so any point in it is near the corner.
        ASSERT_TRUE(pane);
        auto* view = qobject_cast<KyFileIconView*>(pane->getFileView());
        ASSERT_TRUE(view);
        // The slot flips the setting, so calling it while tips are already on would turn them off.
        if (!view->fileTooltipsShown())
            QMetaObject::invokeMethod(pane, "toggleShowFileTooltip");
        ASSERT_TRUE(view->fileTooltipsShown());
        KyTSharedPointer<KyContentFolder> folder(new KyContentFolder(root, KyContentFolder::NATIVE_TYPE, nullptr));
        folder->loadFiles();
        ASSERT_TRUE(folder->getFirstFile());
        // The view may already list files of the mapped folder. Once it is empty, the entry made
        // below is item(0), which the pointer is sent to.
        view->clear();
        new KyLibraryViewFile(folder->getFirstFile(), view, nullptr, true);
        KyAppTest::waitFor([]() { return false; }, 200);
        const QPoint cursor = view->viewport()->mapToGlobal(view->visualItemRect(view->item(0)).center());
        // The pointer cannot leave the screen, so a point outside would leave it resting somewhere
        // other than on the item.
        ASSERT_TRUE(QRect(0, 0, 1280, 1024).contains(cursor));

        KyFileIconToolTip* tip = view->tooltip();
        QElapsedTimer clock;
        // Started before the pointer moves, so the time measured covers the whole rest and cannot
        // come out too short.
        clock.start();
        ASSERT_TRUE(kyMoveTo(cursor));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return tip->isVisible(); }, 5000));
        // It waited for the pointer to rest first: 1500 ms, less the 5 % a coarse timer may fire early.
        EXPECT_GE(clock.elapsed(), 1425);
        KyAppTest::waitFor([]() { return false; }, 200);
        // Where the pointer put it, it would have reached past both edges.
        EXPECT_GT(cursor.x() + 10 + tip->width(), 1279);
        EXPECT_GT(cursor.y() + 10 + tip->height(), 1023);
        // The tip is looked up on the server by its size, as the list carries no link to the Qt
        // widget. Windows that are not viewable are dropped, and exactly one must remain or it
        // would be unclear which is the tip.
        QList<KyXWindow> shown = kyXWindowsOfSize(tip->size());
        shown.removeIf([](const KyXWindow& window) { return !window.viewable; });
        ASSERT_EQ(shown.size(), 1);
        // Left plus width is the first column after the tip. At 1279 the tip ends on column 1278,
        // leaving the screen's last column, 1279, free; likewise its last row is 1022 of 1023.
        EXPECT_EQ(shown.first().geometry.left() + shown.first().geometry.width(), 1279);
        EXPECT_EQ(shown.first().geometry.top() + shown.first().geometry.height(), 1023);
        // Being pushed back from the right and lower edges must not carry the tip out past the
        // left or upper one.
        EXPECT_GE(shown.first().geometry.left(), 0);
        EXPECT_GE(shown.first().geometry.top(), 0);
    });
}
