// The library pane in a main window: the folder it is told to show, what a double click on a file
// does, and the file menu's Open and Merge.
#include "kyapptestcore.h"
#include "kycontenttestimporter.h"
#include "kycontentviewtest.h"
#include "kymessagecatcher.h"
#include "kynextmenu.h"
#include "kytesthome.h"
#include "kyurlrecorder.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kycustomactionlibrarypaneextension.h"
#include "content/kycategorylistbox.h"
#include "content/kycategoryview.h"
#include "content/kycontentbrowser.h"
#include "content/database/kycontenttablestruct.h"
#include "content/database/kydbcontent.h"
#include "content/database/kytblcategoriescontent.h"
#include "content/kycontentfiledrag.h"
#include "content/kynodelistdrag.h"
#include "content/kyfileicontooltip.h"
#include "content/kyfileiconview.h"
#include "content/kylibraryfavorite.h"
#include "content/kysetcontentfolderevent.h"
#include "content/kylibrarysearchbar.h"
#include "content/kylibrarysearchfield.h"
#include "content/kylibrarypane.h"
#include "content/kylibraryviewfile.h"
#include "elements/kyscene.h"
#include "elements/kynode.h"
#include "fileio/kyoutfile.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A node that counts the scene's updates of it.
class KyCountingNode : public KyNode
{
public:
    // Counts the calls made with isRender false. The double-click test sets it back to 0 right
    // before the double click, so that updates caused by building the scene or leading the pane to
    // the file are not taken for the one it waits for.
    int updates = 0;
    void update(bool isRender) override
    {
        // The negated bool adds 1 or 0: update(false) raises the count and update(true) leaves it
        // alone. The base class still does its work, so the node behaves in the scene like an
        // ordinary KyNode.
        updates += !isRender;
        KyNode::update(isRender);
    }
};

// A failed ASSERT returns from this helper alone, which is why it has to return void. The failure
// is recorded with the path, but the calling test carries on, so a later error in that test may
// only be a consequence of the failed write.
void kyWrite(const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(KyTestHome::writeFile(path, text)) << path.toStdString();
}

// Makes the folder with its parents and accepts one that exists already. Nothing is emptied here,
// so two tests using the same name would see each other's files; each test therefore takes names
// of its own.
QString kyLibrary(const QString& name)
{
    const QString root = KyAppTest::home() + QStringLiteral("/library/") + name;
    QDir().mkpath(root);
    return root;
}

// The pane that belongs to the main window, as opposed to the free-standing panes many tests
// build. It needs a running application with an interface, and gives null where the pane manager
// has no such pane or the pane is of another class.
KyLibraryPane* kyPane()
{
    return qobject_cast<KyLibraryPane*>(kyApp->getInterface()->getPaneMgr()->findPane("KyLibraryPane"));
}

// The pane of a main window whose only content folder is root, shown in the folder list.
void kyRunPane(const QString& root, const std::function<void(KyLibraryPane*)>& body)
{
    // The record is emptied before the application starts, so messages raised during startup or
    // while the directories are changed stay in it. A test that counts requests has to clear them
    // again just before the step it measures.
    KyMessageService::clearRequests();
    KyAppTestCore core({}, true, false);
    // A failed ASSERT inside the lambda leaves the lambda alone. A missing pane thus skips body,
    // while the core still gets control back from the run.
    EXPECT_TRUE(core.run([&]() {
        KyContentMgr* mgr = kyApp->getContentMgr();
        // All three kinds of directories are emptied first, so that nothing configured by default
        // can show up beside root. A test that needs a runtime or an import folder adds it in its
        // body.
        mgr->removeAllContentDirectories();
        mgr->removeAllImportDirectories();
        mgr->removeAllPoserDirectories();
        mgr->addContentDirectory(root);
        KyLibraryPane* pane = kyPane();
        ASSERT_NE(pane, nullptr);
        pane->showPane();
        // The view is chosen explicitly, so that a test does not depend on the one the pane starts
        // with. The turn of the loop that follows delivers what showing and switching have posted,
        // and body starts with a settled pane.
        pane->setViewType(KyLibraryPane::FolderList);
        QCoreApplication::processEvents();
        body(pane);
    }));
}

// The list's own signal is emitted instead of synthesizing mouse events, so the item needs neither
// a visible place nor a known position. Directly connected slots have finished by the time this
// returns.
void kyDoubleClick(KyLibraryPane* pane, QListWidgetItem* item)
{
    emit pane->getFileView()->itemDoubleClicked(item);
}

// Takes a mark from kyLogSize() and gives the lines written since. The buffer is flushed first
// because lines still held in it would be missing from what is read back. A mark equal to the size
// gives an empty list.
QStringList kyLogFrom(qsizetype from)
{
    kyApp->flushLogBuffer();
    return KyAppTest::logLines().mid(from);
}

// Flushing before counting matters here as well: lines still buffered from earlier work would
// otherwise reach the log after the mark and be taken for output of the step under test.
qsizetype kyLogSize()
{
    kyApp->flushLogBuffer();
    return KyAppTest::logLines().size();
}

// The labels come in the scene's own order, so comparing two of these lists checks the order of
// the nodes as well as which nodes there are.
QStringList kyNodeLabels()
{
    QStringList labels;
    for (int i = 0; i < kyScene->getNumNodes(); ++i)
        labels << kyScene->getNode(i)->getLabel();
    return labels;
}

// A scene file holding a node labelled label besides a fresh scene's own; the labels of its nodes.
QStringList kySaveScene(const QString& path, const QString& label)
{
    kyScene->clear();
    auto* node = new KyNode;
    node->setLabel(label);
    kyScene->addNode(node);
    // Read before the scene is cleared again, when the new node is still in it. The callers keep
    // this list as what the scene must look like after the file has been opened as new.
    const QStringList labels = kyNodeLabels();
    EXPECT_EQ(kyScene->saveScene(path), 0u);
    kyScene->clear();
    return labels;
}

} // namespace

// Covers the delay between asking for a folder and getting it. The folder is still null right
// after the first wish, and a second wish made before the loop turns replaces the first, so one
// turn leads straight to "/b" and its single file.
TEST(KyLibraryPane, SetCurrentFolderSelectsTheFolderOnceTheEventLoopTurns)
{
    const QString root = kyLibrary(QStringLiteral("select"));
    kyWrite(root + QStringLiteral("/a/one.kav"), "x");
    kyWrite(root + QStringLiteral("/b/two.kav"), "x");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        pane->setCurrentFolder(root + QStringLiteral("/a"));
        EXPECT_EQ(pane->getCurrentFolder(), nullptr);
        // Only the latest of two wishes is waiting.
        pane->setCurrentFolder(root + QStringLiteral("/b"));
        QCoreApplication::processEvents();
        ASSERT_NE(pane->getCurrentFolder(), nullptr);
        EXPECT_EQ(pane->getCurrentFolder()->getFullPath(), root + QStringLiteral("/b"));
        ASSERT_EQ(pane->getFileView()->count(), 1);
        // The item's text leaves out the extension: "two.kav" is shown as "two". Tests that look
        // for a file by its full name therefore ask the item's file and not its text.
        EXPECT_EQ(pane->getFileView()->item(0)->text(), QStringLiteral("two"));
    });
}

// The library item of the file of that name in the folder, which the pane is led to first.
KyLibraryViewFile* kyItem(KyLibraryPane* pane, const QString& folder, const QString& name)
{
    // The wish for a folder is carried out by the event loop, so the list can be searched only
    // after a turn of it. The item returned belongs to the list and must not be used after a
    // rebuild has replaced the items.
    pane->setCurrentFolder(folder);
    QCoreApplication::processEvents();
    for (int i = 0; i < pane->getFileView()->count(); ++i) {
        // List items are no QObjects, hence dynamic_cast. The name compared includes the
        // extension, such as "scene.kav", whereas the item would show "scene"; the comparison is
        // case sensitive.
        auto* item = dynamic_cast<KyLibraryViewFile*>(pane->getFileView()->item(i));
        if (item && item->getFile()->getName() == name)
            return item;
    }
    return nullptr;
}

// A binary script cannot be written as plain text, so the script class itself writes it. That is
// why the callers use this inside kyRunPane, with the application running, while text scripts are
// written beforehand.
void kyWriteBinaryScript(const QString& path, const QString& code)
{
    KyScript script;
    script.setCode(code);
    ASSERT_EQ(script.saveToFile(path, KyScript::KAVScriptFile), 0u);
}

// Each row builds a scene, leads the pane to one file, double-clicks it and then checks four
// records: the log, the node labels, the test importer's files and the messages. A row must leave
// the records it doesn't name untouched, so a file handled in two ways at once fails as well.
TEST(KyLibraryPane, ADoubleClickOpensMergesRunsOrImportsByTheFilesKind)
{
    // Native files in a content folder; foreign ones in a runtime (no importer reads its figures
    // here) and in an import folder (the test importer reads its ".obj" files), with the scripts
    // that stand in for them beside them.
    const QString root = kyLibrary(QStringLiteral("activate"));
    const QString native = root + QStringLiteral("/native");
    const QString runtime = root + QStringLiteral("/poser");
    const QString figures = runtime + QStringLiteral("/Runtime/Libraries/Character");
    const QString imports = root + QStringLiteral("/import");
    // The scripts log their arguments to show how they were started. A script that is
    // double-clicked itself gets none, hence "run ran with 0", while one standing in for a figure
    // gets that figure's path.
    kyWrite(native + QStringLiteral("/run.ks"), "App.log('run ran with ' + getArguments().length);\n");
    kyWrite(native + QStringLiteral("/fails.ks"), "throw new Error('no');\n");
    kyWrite(native + QStringLiteral("/gone.ks"), "App.log('gone');\n");
    kyWrite(figures + QStringLiteral("/figure.cr2"), "{}");
    kyWrite(figures + QStringLiteral("/figure.ks"), "App.log('figure.ks with ' + getArguments().join());\n");
    kyWrite(figures + QStringLiteral("/binary.cr2"), "{}");
    // This figure has no script beside it and no importer reads it, so it ends in the message
    // about an unknown file format.
    kyWrite(figures + QStringLiteral("/lone.cr2"), "{}");
    kyWrite(imports + QStringLiteral("/plain.obj"), "o x\n");
    kyRunPane(native, [&](KyLibraryPane* pane) {
        KyContentTestImporter::registerOnce();
        kyApp->getContentMgr()->addPoserDirectory(runtime);
        kyApp->getContentMgr()->addImportDirectory(imports);
        // The figure now has both a text and a binary script, and its row expects the log to name
        // figure.ks: the text script goes first. The other figure has only a ".ksb" beside it,
        // which shows that the binary one is used where no text script exists.
        kyWriteBinaryScript(figures + QStringLiteral("/figure.ksb"), QStringLiteral("App.log('figure.ksb');"));
        kyWriteBinaryScript(figures + QStringLiteral("/binary.ksb"),
                            QStringLiteral("App.log('binary.ksb with ' + getArguments().join());"));
        const QString scene = native + QStringLiteral("/scene.kav");
        const QStringList saved = kySaveScene(scene, QStringLiteral("Saved"));
        const struct
        {
            // A reference to one of the path strings above, which outlive the table. It spares a
            // copy per row but would dangle if a row were given a temporary string.
            const QString& folder;
            const char* file;
            // A node of the scene's own before the double click.
            bool figure;
            // Lines that must be found in the log in this order; other lines may stand between
            // them. An empty list checks nothing about the log.
            QStringList log;
            // Whether the scene becomes the file's (opened as new) or holds the file's node besides
            // its own (merged); neither where the scene stays as it was.
            bool opened;
            bool merged;
            const char* importedFile;
            bool unknown;
            // Deletes the file after its item has been found. The item then stands for a file that
            // is gone, which is how the row reaches the failure to load a script.
            bool removeFirst;
        } cases[] = {
            {native, "scene.kav", false, {}, true, false, nullptr, false, false},
            {native, "scene.kav", true, {}, false, true, nullptr, false, false},
            {native, "run.ks", true,
             {"Executing KAV Script file: " + native + "/run.ks", "run ran with 0", "Script executed successfully."},
             false, false, nullptr, false, false},
            {native, "fails.ks", true, {"Executing KAV Script file: " + native + "/fails.ks", "Error in script execution!"},
             false, false, nullptr, false, false},
            {native, "gone.ks", true, {"Executing KAV Script file: " + native + "/gone.ks", "Failed to load script file!"},
             false, false, nullptr, false, true},
            {figures, "figure.cr2", true,
             {"Executing KAV Script file: " + figures + "/figure.ks", "figure.ks with " + figures + "/figure.cr2",
              "Script executed successfully."},
             false, false, nullptr, false, false},
            {figures, "binary.cr2", true,
             {"Executing KAV Script file: " + figures + "/binary.ksb", "binary.ksb with " + figures + "/binary.cr2",
              "Script executed successfully."},
             false, false, nullptr, false, false},
            {imports, "plain.obj", true, {}, false, false, "plain.obj", false, false},
            {figures, "lone.cr2", true, {}, false, false, nullptr, true, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (c.figure ? " with a figure" : ""));
            // The rows share one scene, so it is emptied before each. Without this, a merge in one
            // row would change what the next row starts with.
            kyScene->clear();
            KyCountingNode* figure = nullptr;
            if (c.figure) {
                figure = new KyCountingNode;
                figure->setLabel(QStringLiteral("Figure"));
                kyScene->addNode(figure);
            }
            // Taken after the figure has been added. The rows that leave the scene alone must give
            // exactly this list again, and a merge must give it with "Saved" appended.
            const QStringList before = kyNodeLabels();
            KyLibraryViewFile* item = kyItem(pane, c.folder, QString::fromLatin1(c.file));
            ASSERT_NE(item, nullptr);
            // The file can be removed only now, since kyItem has to find it in the list first.
            if (c.removeFirst)
                ASSERT_TRUE(QFile::remove(item->getFile()->getFullPath()));
            KyContentTestImporter::files().clear();
            KyMessageService::clearRequests();
            // The records are cleared and the log is marked after kyItem has turned the event
            // loop. What the pane logs or reports on its way to the folder therefore doesn't count
            // towards the double click.
            const qsizetype logStart = kyLogSize();
            if (figure)
                figure->updates = 0;
            // No turn of the event loop follows, so the checks below also demand that opening,
            // merging, running and importing are complete when the signal returns.
            kyDoubleClick(pane, item);

            const QStringList log = kyLogFrom(logStart);
            // Each search starts at the place where the line before was found, which enforces the
            // order. A missing line gives a negative place; it is reported and set back to 0, so
            // that the next search still has a valid start.
            qsizetype at = 0;
            for (const QString& line : c.log) {
                at = KyAppTest::findLine(log, line, at);
                EXPECT_GE(at, 0) << line.toStdString() << "\n" << log.join(QLatin1Char('\n')).toStdString();
                at = qMax<qsizetype>(at, 0);
            }
            const QStringList after = kyNodeLabels();
            if (c.opened)
                EXPECT_EQ(after, saved);
            else
                EXPECT_EQ(after, c.merged ? before + QStringList{QStringLiteral("Saved")} : before);
            // The importer keeps the paths it was given. Only the row for the import folder
            // expects one; in all other rows the list must be empty, which proves that scenes,
            // scripts and the unknown figure never reached it.
            EXPECT_EQ(KyContentTestImporter::files(),
                      c.importedFile ? QStringList{imports + QLatin1Char('/') + QLatin1String(c.importedFile)} : QStringList{});
            if (c.unknown) {
                ASSERT_EQ(KyMessageService::requests().size(), 1);
                EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Unknown file format"));
                EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("No importer for the file format can be found."));
            } else {
                EXPECT_TRUE(KyMessageService::requests().isEmpty());
            }
            // The scene is brought up to date afterwards, whatever the file did.
            if (figure && after.contains(QStringLiteral("Figure")))
                EXPECT_GE(figure->updates, 1);
        }
    });
}

namespace {

// Chooses the entry of that text in the next popup menu to show; entries receives what it
// offered, separators as "-". An empty text closes the menu without a choice.
// The watch that waits for the menu; a caller whose menu may never open deletes it itself.
QPointer<KyNextMenu> kyChooseInMenu(const QString& text, QStringList* entries)
{
    // The watch has to exist before the menu opens, because the call that opens a menu may block
    // until it closes. The entries are written at that later moment, so the list the caller passes
    // must still be alive then.
    return new KyNextMenu(
        [text, entries](QMenu* menu) {
            // The entries are read before the choice is made, since the choice closes the menu. A
            // disabled entry gets " (off)" appended, so "Paste" and "Paste (off)" compare as
            // different. A caller that doesn't care passes null.
            if (entries) {
                for (const QAction* action : menu->actions())
                    *entries << (action->isSeparator() ? QStringLiteral("-")
                                                       : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
            }
            KyNextMenu::choose(menu, text);
        },
        true);
}

// The file's item, right-clicked, with its menu's entries; choice is chosen in it.
QStringList kyFileMenu(KyLibraryPane* pane, QListWidgetItem* item, const QString& choice = QString())
{
    // The watch is set up first, then the slot is called by name, which runs it at once as both
    // are in the same thread. It returns after the menu has closed, so the list is complete when
    // it is handed back. An empty choice just reads the menu.
    QStringList entries;
    kyChooseInMenu(choice, &entries);
    QMetaObject::invokeMethod(pane, "rightClickItem", Q_ARG(QListWidgetItem*, item), Q_ARG(QPoint, QPoint(100, 100)));
    return entries;
}

// A scene changed since its saving, holding one figure; its labels.
QStringList kyChangedScene()
{
    kyScene->clear();
    auto* figure = new KyNode;
    figure->setLabel(QStringLiteral("Figure"));
    kyScene->addNode(figure);
    // Adding a node has to mark the scene as changed. Otherwise the tests built on this scene
    // would wait for a question about saving that has no reason to come.
    EXPECT_TRUE(kyScene->needsSave());
    return kyNodeLabels();
}

// Whether the question to save was asked, and the scene after a load from the changed scene
// before: merged with the saved one, kept, or replaced by it.
void kyExpectLoad(bool asked, bool merged, bool sceneKept, const QStringList& before, const QStringList& saved)
{
    // The number of requests is checked exactly, so a second dialog after the question to save is
    // a failure too, and where nothing should be asked any message at all is one.
    const QList<KyMessageService::Request> requests = KyMessageService::requests();
    ASSERT_EQ(requests.size(), asked ? 1 : 0);
    if (asked)
        EXPECT_EQ(requests.first().text, QStringLiteral("Save changes before clearing the scene?"));
    const QStringList after = kyNodeLabels();
    // Merging is looked at first because the rows that merge also set sceneKept. Were the order
    // turned round, those rows would expect the scene without the merged node.
    if (merged)
        EXPECT_EQ(after, before + QStringList{QStringLiteral("Saved")});
    else if (sceneKept)
        EXPECT_EQ(after, before);
    else
        EXPECT_EQ(after, saved);
}

} // namespace

// The answer decides what Open does with a changed scene: Cancel keeps the scene, No replaces it
// with the file's. Merge drops nothing from the scene, so it goes ahead without a question.
TEST(KyLibraryPane, OpenAsksToSaveAChangedSceneAndMergeAsksNothing)
{
    const QString root = kyLibrary(QStringLiteral("open"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        const QString scene = root + QStringLiteral("/scene.kav");
        const QStringList saved = kySaveScene(scene, QStringLiteral("Saved"));
        const struct
        {
            const char* choice;
            // The answer to the question to save: 1 No, 2 Cancel; -1 where none is wanted.
            int answer;
            bool asked;
            bool sceneKept;
            bool merged;
        } cases[] = {
            {"Open", 2, true, true, false},
            {"Open", 1, true, false, false},
            {"Merge", -1, false, true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.choice) + " " + std::to_string(c.answer));
            // The scene is made anew in every row, because the row before may have replaced it or
            // merged into it, and the question to save appears only for a changed scene.
            const QStringList before = kyChangedScene();
            KyLibraryViewFile* item = kyItem(pane, root, QStringLiteral("scene.kav"));
            ASSERT_NE(item, nullptr);
            KyMessageService::clearRequests();
            // Answers are queued for whatever dialog comes next. Clearing the queue before and
            // after the choice keeps an unused answer of one row from being given to a question of
            // another.
            KyMessageService::clearAnswers();
            if (c.answer >= 0)
                KyMessageService::queueAnswer(c.answer);
            kyFileMenu(pane, item, QLatin1String(c.choice));
            KyMessageService::clearAnswers();
            kyExpectLoad(c.asked, c.merged, c.sceneKept, before, saved);
        }
    });
}

// A file's menu is a head that depends on its kind, followed by a tail common to the files of a
// folder view. The head differs between a scene, a script and a file that has to be imported,
// while the imported file gets the same tail as the native ones.
TEST(KyLibraryPane, TheFileMenuOffersWhatTheFilesKindAndTheViewAllow)
{
    const QString root = kyLibrary(QStringLiteral("menus"));
    kyWrite(root + QStringLiteral("/a.kav"), "x");
    kyWrite(root + QStringLiteral("/b.ks"), "x");
    const QString imports = kyLibrary(QStringLiteral("menusimport"));
    kyWrite(imports + QStringLiteral("/c.obj"), "x");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyContentTestImporter::registerOnce();
        kyApp->getContentMgr()->addImportDirectory(imports);
        const QStringList folderTail = {"-", "Cut", "Copy", "-", "Delete", "Rename", "-", "Browse to file location"};
        const struct
        {
            const QString& folder;
            const char* file;
            QStringList head;
        } cases[] = {
            {root, "a.kav", {"Open", "Merge"}},
            {root, "b.ks", {"Load"}},
            {imports, "c.obj", {"Import"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            QListWidgetItem* item = kyItem(pane, c.folder, QString::fromLatin1(c.file));
            ASSERT_NE(item, nullptr);
            // With no choice given the menu is opened, read and closed again, so neither Delete
            // nor Rename is carried out and the rows can share their files.
            QStringList entries = kyFileMenu(pane, item);
            // The custom-action extension may add its own entries at the end.
            entries = entries.mid(0, c.head.size() + folderTail.size());
            EXPECT_EQ(entries, c.head + folderTail);
        }
    });
}

// Tests both sides of the limit: a folder holding exactly as many files as are shown must stay
// silent, and one more file must bring the message while the count in the list stays the same.
TEST(KyLibraryPane, AThousandFilesShowWithoutAMessageAndMoreShowTheFirstThousand)
{
    const QString root = kyLibrary(QStringLiteral("many"));
    // One file more than the limit, which the loop reaches by running up to the limit itself. The
    // number is padded to four digits, so 0 gives f0000 and 1000 gives f1000.
    for (int i = 0; i < KyLibraryPane::maxShownFiles + 1; ++i)
        kyWrite(root + QStringLiteral("/more/f%1.ks").arg(i, 4, 10, QLatin1Char('0')), "");
    for (int i = 0; i < KyLibraryPane::maxShownFiles; ++i)
        kyWrite(root + QStringLiteral("/full/f%1.ks").arg(i, 4, 10, QLatin1Char('0')), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        const struct
        {
            const char* folder;
            bool told;
        } cases[] = {{"full", false}, {"more", true}};
        // The order of the rows matters for what follows: the folder with too many files comes
        // last and is still shown when the scrolling is tested.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.folder);
            KyMessageService::clearRequests();
            pane->setCurrentFolder(root + QLatin1Char('/') + QLatin1String(c.folder));
            QCoreApplication::processEvents();
            EXPECT_EQ(pane->getFileView()->count(), KyLibraryPane::maxShownFiles);
            ASSERT_EQ(KyMessageService::requests().size(), c.told ? 1 : 0);
            if (c.told) {
                const KyMessageService::Request r = KyMessageService::requests().first();
                EXPECT_EQ(r.caption, QStringLiteral("Error Loading Files"));
                EXPECT_EQ(r.text, QStringLiteral("The selected category contains more than 1000 files.\nOnly the first 1000 "
                                                 "have been displayed."));
                EXPECT_EQ(r.buttons, QStringList{QStringLiteral("Ok")});
            }
        }
        // A rebuild keeps the place the user scrolled to.
        QScrollBar* scroll = pane->getFileView()->verticalScrollBar();
        // The range must be large enough for its middle to differ clearly from the top. With a
        // maximum of 11 the half is 5, so a rebuild that jumped back to 0 would be noticed.
        ASSERT_GT(scroll->maximum(), 10);
        scroll->setValue(scroll->maximum() / 2);
        const int place = scroll->value();
        KyMessageService::clearRequests();
        // The slot is called by its name and rebuilds the list at once. The place is compared
        // without a turn of the event loop, so it has to be restored within the rebuild itself.
        QMetaObject::invokeMethod(pane, "updateFileList");
        EXPECT_EQ(pane->getFileView()->count(), KyLibraryPane::maxShownFiles);
        EXPECT_EQ(scroll->value(), place);
    });
}

// A refresh without a folder has nothing to list, but it must not count as a finished rebuild. If
// it did, the list could stay empty once a folder is chosen.
TEST(KyLibraryPane, AFolderViewWithoutAFolderKeepsItsListDirty)
{
    const QString root = kyLibrary(QStringLiteral("dirty"));
    kyWrite(root + QStringLiteral("/a/one.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        QMetaObject::invokeMethod(pane, "clearFolder");
        EXPECT_EQ(pane->getCurrentFolder(), nullptr);
        pane->refresh();
        EXPECT_EQ(pane->getFileView()->count(), 0);
        // The list is rebuilt when a folder comes, without being told again.
        pane->setCurrentFolder(root + QStringLiteral("/a"));
        QCoreApplication::processEvents();
        EXPECT_EQ(pane->getFileView()->count(), 1);
    });
}

// The tabs follow the selection: one selected file fills them, two or none empty them. The remove
// button is enabled with one file selected and disabled again once the selection is cleared.
TEST(KyLibraryPane, TheInfoTabsDescribeOneSelectedFile)
{
    const QString root = kyLibrary(QStringLiteral("info"));
    // 1536 bytes are one and a half kilobytes, yet the tab must say "1 Kb". The size thus also
    // checks that the fraction is dropped and not rounded up to 2.
    kyWrite(root + QStringLiteral("/plain.ks"), QByteArray(1536, ' '));
    kyWrite(root + QStringLiteral("/other.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        auto* info = pane->findChild<QTextEdit*>(QStringLiteral("InfoTab"));
        auto* author = pane->findChild<QTextEdit*>(QStringLiteral("AuthorTab"));
        auto* remove = pane->findChild<QWidget*>(QStringLiteral("RemoveFromLibraryBtn"));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(author, nullptr);
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(info->isReadOnly());
        QListWidgetItem* plain = kyItem(pane, root, QStringLiteral("plain.ks"));
        QListWidgetItem* other = kyItem(pane, root, QStringLiteral("other.ks"));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(other, nullptr);
        // Making an item current selects it too in the list's single selection mode, and the tabs
        // are filled within this call; the texts are read without turning the event loop.
        pane->getFileView()->setCurrentItem(plain);
        const QFileInfo file(root + QStringLiteral("/plain.ks"));
        const QString text = info->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Name:"))) << text.toStdString();
        // The plain text cannot show that the name is in bold, so this looks into the HTML that
        // the text widget generates, where bold appears as weight 700.
        EXPECT_TRUE(info->toHtml().contains(QStringLiteral("font-weight:700;\">plain.ks"))) << info->toHtml().toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Modified:")));
        // The expected date is formatted from the file's own time with the same pattern. The test
        // therefore works at any time of day, without knowing when the file was written.
        EXPECT_TRUE(text.contains(file.lastModified().toString(QStringLiteral("dddd, MMMM d yyyy h:mm ap"))));
        EXPECT_TRUE(text.contains(QStringLiteral("Created:")));
        EXPECT_TRUE(text.contains(QStringLiteral("1 Kb"))) << text.toStdString();
        EXPECT_EQ(author->toPlainText(), QStringLiteral("No Author Information"));
        EXPECT_TRUE(remove->isEnabled());

        other->setSelected(true);
        // Two files can be selected together only in the extended mode, so the mode is changed
        // before both are selected. With two files there is no single one to describe, and both
        // tabs must be empty.
        pane->getFileView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        plain->setSelected(true);
        other->setSelected(true);
        EXPECT_EQ(info->toPlainText(), QString());
        EXPECT_EQ(author->toPlainText(), QString());
        pane->getFileView()->clearSelection();
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(info->toPlainText(), QString());
    });
}

TEST(KyLibraryPane, SizesAreShownInTheLargestUnitWithTheFirstDecimalCutOff)
{
    const struct
    {
        qint64 bytes;
        const char* shown;
    } cases[] = {{1536, "1 Kb"}, {1572864, "1.5 Mb"}, {4026531840LL, "3.7 Gb"}, {1023, "1023 bytes"}};
    for (const auto& c : cases)
        EXPECT_EQ(KyFileIconToolTip::sizeText(c.bytes), QLatin1String(c.shown)) << c.bytes;
}

namespace {

// The style metrics from which the layout tests work out where things must lie. The tests take the
// struct apart by position, so a change in the order of the fields would silently swap the values
// there.
struct KyPaneMetrics
{
    int m;
    int bh;
    int dt;
};

// The metrics are asked for with the widget under test, since a style may answer differently for
// different widgets. The values are then used in formulas, so the tests hold for whatever sizes
// the style gives.
KyPaneMetrics kyMetrics(const QWidget* widget)
{
    return {KyStyle::metric(KyStyle::GeneralMargin, widget), KyStyle::metric(KyStyle::ButtonHeight, widget),
            KyStyle::metric(KyStyle::DividerThicknessThin, widget)};
}

// Searches all levels below the pane by object name and gives null where nothing matches. Renaming
// one of these widgets therefore breaks the tests even if the layout is unchanged.
QWidget* kyChild(const KyLibraryPane& pane, const char* name)
{
    return pane.findChild<QWidget*>(QLatin1String(name));
}

// Counts by caption, so that messages about other things don't disturb the tests of the scan
// question. Each comparison adds 1 or 0.
int kyDialogsCaptioned(const QString& caption)
{
    int count = 0;
    for (const KyMessageService::Request& r : KyMessageService::requests())
        count += r.caption == caption;
    return count;
}

// The settings manager keeps a current path, which the push extends and the pop restores. The two
// have to stay paired, or whoever uses the settings next would read and write below
// "ContentManager".
void kyScanSetting(bool dontShow)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("ContentManager"));
    settings->setBoolValue(QStringLiteral("DontShowDoScanDlg"), dontShow);
    settings->popPath();
}

// Reads the setting under the path where kyScanSetting() writes it. A value that was never stored
// reads as false, which means that the question may be asked.
bool kyScanSettingValue()
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("ContentManager"));
    const bool value = settings->getBoolValue(QStringLiteral("DontShowDoScanDlg"), false);
    settings->popPath();
    return value;
}

} // namespace

// Works out the expected rectangle of every part from the style's metrics, from top to bottom, for
// several wished heights. It uses a pane of its own because the size of the main window's pane is
// also decided by that window.
TEST(KyLibraryPane, ThePartsLieWhereTheMarginsAndTheWishedHeightsPutThem)
{
    const QString root = kyLibrary(QStringLiteral("layout"));
    kyRunPane(root, [&](KyLibraryPane*) {
        KyLibraryPane pane;
        EXPECT_EQ(pane.minimumSize(), QSize(130, 270));
        pane.resize(300, 700);
        pane.show();
        const auto [m, bh, dt] = kyMetrics(&pane);
        QWidget* bar = kyChild(pane, "ContentSearchBar");
        QWidget* library = kyChild(pane, "LibraryBar");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(bar->geometry(), QRect(m, m, 300 - 2 * m, bar->height()));
        // Everything below the search bar is measured from here: the bar's height with a margin
        // above and below it. What remains of the 700 pixels is shared by the folders, the files
        // and the information.
        const int top = bar->height() + 2 * m;
        const int room = 700 - top;
        const struct
        {
            bool minimized;
            int wished;
            // The browser's height with its margin; -1 for "whatever leaves 100 below".
            int folders;
            bool infoMinimized;
        } cases[] = {{false, 150, 150, false}, {false, 50, 100, false}, {false, 2000, -1, true}, {true, 150, 0, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.wished) + (c.minimized ? " minimized" : ""));
            pane.setFolderListHeight(c.minimized, c.wished);
            pane.setFileInfoHeight(c.infoMinimized, 120);
            // A wish of 50 is raised to 100, and one of 2000 is cut so that 100 pixels stay free
            // beneath the divider. In the minimized row the folders take no room, whatever height
            // is wished for.
            const int folders = c.folders >= 0 ? c.folders : room - dt - 100;
            if (!c.minimized)
                EXPECT_EQ(pane.getBrowser()->geometry(), QRect(m, top, 300 - 2 * m, folders - m));
            EXPECT_EQ(kyChild(pane, "FolderDivider")->geometry(), QRect(0, top + folders, 300, dt));
            // In the row wishing for 2000 this gives room - (room - dt - 100) - dt = 100. The
            // information is minimized there, so the files get 100 - dt. In the general case the
            // information gives way first, but not below 100 itself.
            const int below = room - folders - dt;
            // The information keeps its wished height where that leaves 100 for the files.
            const int info = c.infoMinimized ? 0 : below - 120 - dt < 100 ? qMax(below - dt - 100, 100) : 120;
            const int view = below - info - dt;
            const int viewTop = top + folders + dt;
            EXPECT_EQ(pane.getFileView()->geometry(), QRect(m, viewTop + m, 300 - 2 * m, view - 2 * m));
            const QSize least = library->minimumSize();
            // The bar is four pixels wider than its minimum and centred in the pane. With a
            // minimum width of 96 it is 100 wide and starts at (300 - 100) / 2 = 100. Its lower
            // edge lies where the divider of the information begins.
            EXPECT_EQ(library->geometry(), QRect((300 - (least.width() + 4)) / 2, viewTop + view - least.height(),
                                                 least.width() + 4, least.height()));
            EXPECT_EQ(kyChild(pane, "InfoDivider")->geometry(), QRect(0, viewTop + view, 300, dt));
            EXPECT_EQ(pane.findChild<QTabWidget*>()->geometry(), QRect(m, viewTop + view + dt, 300 - 2 * m, info));
        }
        // Minimizing wins over the wished height: the tabs must have no height at all although 120
        // is passed along with it.
        pane.setFileInfoHeight(true, 120);
        EXPECT_EQ(pane.findChild<QTabWidget*>()->height(), 0);
    });
}

// Listens to the three signals that tell which view is on and compares their order. Both other
// views must report off before the chosen one reports on, so that a listener never sees two views
// on at once.
TEST(KyLibraryPane, TheViewsSwitchTheirSignalsOffBeforeTheChosenOneOn)
{
    const QString root = kyLibrary(QStringLiteral("views"));
    kyWrite(root + QStringLiteral("/native/a.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        // The categories view may ask whether to scan for content. The stored choice not to ask
        // keeps that dialog out of this test.
        kyScanSetting(true);
        QStringList heard;
        for (const auto& [name, signal] :
             {std::pair{"list", &KyLibraryPane::viewFoldersAsListChanged}, std::pair{"tree", &KyLibraryPane::viewFoldersAsTreeChanged},
              std::pair{"categories", &KyLibraryPane::viewCategoriesChanged}}) {
            // The lambda makes its own QString from the name, because the loop's variables are
            // gone by the time the signal comes. Each signal adds one entry to the shared list, so
            // the order across all three signals is kept.
            QObject::connect(pane, signal, pane, [&heard, name = QString::fromLatin1(name)](bool on) {
                heard << name + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
            });
        }
        QWidget* add = pane->findChild<QWidget*>(QStringLiteral("AddToLibraryBtn"));
        const struct
        {
            int view;
            QStringList heard;
            // The button is off in the folder views because no folder has been chosen yet, and on
            // in the categories view. The part after the loop covers how a chosen folder turns it
            // on.
            bool addEnabled;
        } cases[] = {
            {KyLibraryPane::FolderTree, {"list off", "categories off", "tree on"}, false},
            {KyLibraryPane::Categories, {"tree off", "list off", "categories on"}, true},
            {KyLibraryPane::FolderList, {"tree off", "categories off", "list on"}, false},
            {KyLibraryPane::FolderList, {}, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.view);
            // The list is emptied in each row, so a row sees only its own switch. The last row
            // chooses the view that is already shown and must hear nothing.
            heard.clear();
            pane->setViewType(c.view);
            EXPECT_EQ(heard, c.heard);
            EXPECT_EQ(add->isEnabled(), c.addEnabled);
        }
        // In a folder view the add button follows the folder: only the program's own files take saves.
        pane->setCurrentFolder(root + QStringLiteral("/native"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(add->isEnabled());
        QMetaObject::invokeMethod(pane, "clearFolder");
        EXPECT_FALSE(add->isEnabled());

        const struct
        {
            bool large;
            int grid;
            QListView::ViewMode mode;
        } sizes[] = {{false, 150, QListView::ListMode}, {true, 100, QListView::IconMode}};
        for (const auto& s : sizes) {
            // Both directions are tried: small icons are laid out as a list with cells 150 wide,
            // large ones as icons with cells 100 wide.
            pane->viewLargeFileIcons(s.large);
            EXPECT_EQ(pane->getFileView()->gridSize().width(), s.grid);
            EXPECT_EQ(pane->getFileView()->viewMode(), s.mode);
        }
    });
}

// Restoring has two parts with different timing. The view, the heights and the tooltips take
// effect at once, while the folder is only asked for and arrives with the event loop.
TEST(KyLibraryPane, RestoredSettingsNeverStartInTheCategoriesAndChooseTheFolderLater)
{
    const QString root = kyLibrary(QStringLiteral("settings"));
    kyWrite(root + QStringLiteral("/kept/a.ks"), "");
    kyRunPane(root, [&](KyLibraryPane*) {
        const struct
        {
            // ViewFoldersAsList overrides ViewType where both are stored: ViewType=1 with
            // ViewFoldersAsList=1 gives the list, and ViewType=0 with ViewFoldersAsList=0 gives
            // the tree. A ViewType of 2 or -1 alone falls back to the list.
            QStringList entries;
            int view;
        } cases[] = {
            {{"ViewType=2"}, KyLibraryPane::FolderList},
            {{"ViewType=-1"}, KyLibraryPane::FolderList},
            {{"ViewType=1"}, KyLibraryPane::FolderTree},
            {{"ViewType=1", "ViewFoldersAsList=1"}, KyLibraryPane::FolderList},
            {{"ViewType=0", "ViewFoldersAsList=0"}, KyLibraryPane::FolderTree},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entries.join(QLatin1Char(' ')).toStdString());
            // A fresh pane for each row, so that a value the row doesn't set cannot come from the
            // row before. Each entry is split at its equals sign: "ViewType=-1" becomes the key
            // "ViewType" with the value -1.
            KyLibraryPane pane;
            KyPaneSettings settings;
            for (const QString& entry : c.entries)
                settings.setIntValue(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1).toInt());
            pane.restoreSettings(settings);
            EXPECT_EQ(pane.contentViewType(), c.view);
        }

        KyLibraryPane pane;
        pane.resize(300, 700);
        pane.show();
        // The spy has to listen before the settings are restored, since the signal comes during
        // that call. It is expected exactly once.
        QSignalSpy tips(&pane, &KyLibraryPane::showFileTooltipChanged);
        KyPaneSettings settings;
        settings.setStringValue(QStringLiteral("CurrentFolder"), root + QStringLiteral("/kept"));
        settings.setBoolValue(QStringLiteral("ShowFileInfoToolTip"), true);
        settings.setIntValue(QStringLiteral("FolderListHeight"), 180);
        settings.setBoolValue(QStringLiteral("FileInfoMinimized"), true);
        pane.restoreSettings(settings);
        ASSERT_EQ(tips.size(), 1);
        EXPECT_TRUE(tips.first().first().toBool());
        // The getter gives the list as its base class, but the question about the tooltips belongs
        // to the icon view, hence the cast.
        EXPECT_TRUE(static_cast<KyFileIconView*>(pane.getFileView())->fileTooltipsShown());
        EXPECT_EQ(pane.getCurrentFolder(), nullptr);
        QCoreApplication::processEvents();
        ASSERT_NE(pane.getCurrentFolder(), nullptr);
        EXPECT_EQ(pane.getCurrentFolder()->getFullPath(), root + QStringLiteral("/kept"));

        KyPaneSettings saved;
        pane.saveSettings(saved);
        const QStringList keys = {"ViewType", "FolderListMinimized", "FolderListHeight", "FileInfoMinimized",
                                  "FileInfoHeight", "ViewLargeFileIcons", "ShowFileInfoToolTip", "CurrentFolder"};
        QStringList written;
        for (int i = 0; i < saved.getNumValues(); ++i)
            written << saved.getKey(i);
        // Both lists are sorted because the order of writing is of no interest. The set has to
        // match exactly, so adding a setting to the pane, or dropping one, means changing this
        // list too.
        written.sort();
        QStringList expected = keys;
        expected.sort();
        EXPECT_EQ(written, expected);
        EXPECT_EQ(saved.getStringValue(QStringLiteral("CurrentFolder")), root + QStringLiteral("/kept"));
        EXPECT_EQ(saved.getIntValue(QStringLiteral("FolderListHeight")), 180);
        EXPECT_TRUE(saved.getBoolValue(QStringLiteral("FileInfoMinimized")));

        // Without a folder there is none to write.
        QMetaObject::invokeMethod(&pane, "clearFolder");
        KyPaneSettings empty;
        pane.saveSettings(empty);
        // The default "none" comes back only where the key wasn't written. An empty string would
        // mean that the key had been stored without a value, which the test rules out.
        EXPECT_EQ(empty.getStringValue(QStringLiteral("CurrentFolder"), QStringLiteral("none")), QStringLiteral("none"));
    });
}

// The question depends on the view, on the stored choice and on whether this pane has asked
// before. The steps change one of these at a time and count the dialogs by their caption.
TEST(KyLibraryPane, TheScanQuestionComesOnceInTheCategoriesView)
{
    const QString root = kyLibrary(QStringLiteral("scan"));
    kyRunPane(root, [&](KyLibraryPane*) {
        const QString caption = QStringLiteral("Scan for Content");
        kyScanSetting(false);
        KyLibraryPane pane;
        KyMessageService::clearRequests();
        // A new pane isn't in the categories view, so the direct call asks nothing although the
        // setting would allow it.
        pane.scanForContent();
        EXPECT_EQ(kyDialogsCaptioned(caption), 0);
        // Nothing queued: the question is answered No, with its box unchecked.
        pane.setViewType(KyLibraryPane::Categories);
        EXPECT_EQ(kyDialogsCaptioned(caption), 1);
        EXPECT_FALSE(kyScanSettingValue());
        // Neither leaving the view and coming back nor a direct call may ask again. The count
        // isn't reset in between, so it has to stay at 1.
        pane.setViewType(KyLibraryPane::FolderList);
        pane.setViewType(KyLibraryPane::Categories);
        pane.scanForContent();
        EXPECT_EQ(kyDialogsCaptioned(caption), 1);

        // The stored choice silences it.
        kyScanSetting(true);
        // A new pane is needed here: the first one has asked already and would be silent even
        // without the stored choice, which would prove nothing.
        KyLibraryPane quiet;
        KyMessageService::clearRequests();
        quiet.setViewType(KyLibraryPane::Categories);
        EXPECT_EQ(kyDialogsCaptioned(caption), 0);

        // The wizard's end asks through the event loop.
        kyScanSetting(false);
        // The signal alone must not open a dialog while it is being emitted. The count is checked
        // on both sides of the turn of the loop, 0 before and 1 after it, and several panes are
        // alive at that point.
        emit kyApp->tutorialsWizardCompleteHack();
        EXPECT_EQ(kyDialogsCaptioned(caption), 0);
        QCoreApplication::processEvents();
        // The main window's pane is in a folder view and asks nothing.
        EXPECT_EQ(kyDialogsCaptioned(caption), 1);
    });
}

// The up button changes its place with the view. In a folder view it sits at the right end of the
// bar; in the categories it moves next to the other two buttons, to leave the rest of the width to
// the search field.
TEST(KyLibraryPane, TheSearchBarPlacesItsUpButtonByTheView)
{
    const QString root = kyLibrary(QStringLiteral("bar"));
    kyRunPane(root, [&](KyLibraryPane*) {
        kyScanSetting(true);
        KyLibraryPane pane;
        pane.resize(400, 700);
        pane.show();
        KyLibrarySearchBar* bar = pane.getSearchBar();
        const auto [m, bh, dt] = kyMetrics(bar);
        // Centres the buttons vertically: with a bar 40 high and buttons of 20 they start at 10.
        // All positions here are relative to the bar, not to the pane.
        const int y = (bar->height() - bh) / 2;
        QWidget* up = bar->findChild<QWidget*>(QStringLiteral("UpButton"));
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("BackButton"))->pos(), QPoint(m, y));
        EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("ForwardButton"))->pos(), QPoint(bh + 2 * m, y));
        EXPECT_EQ(up->pos(), QPoint(bar->width() - bh, y));
        EXPECT_FALSE(bar->searchField()->isVisible());
        pane.setViewType(KyLibraryPane::Categories);
        // With a margin of 4 and buttons of 20, back lies at 4, forward at 28 and up at 2 * 20 + 4
        // * 4 = 56. The field then starts at 84 and ends two margins before the right edge of the
        // bar.
        EXPECT_EQ(up->pos(), QPoint(2 * bh + 4 * m, y));
        EXPECT_TRUE(bar->searchField()->isVisible());
        // The field keeps the height of its own style metric.
        EXPECT_EQ(bar->searchField()->geometry(), QRect(3 * bh + 6 * m, y, bar->width() - 2 * m - (3 * bh + 6 * m),
                                                        KyStyle::metric(KyStyle::ContentSearchBarHeight, bar)));
        pane.setViewType(KyLibraryPane::FolderTree);
        EXPECT_FALSE(bar->searchField()->isVisible());
    });
}

// The history has three rules: an empty text is neither searched nor kept, a repeated search moves
// to the front instead of appearing twice, and the oldest ones fall out once there are more than
// ten.
TEST(KyLibrarySearchField, TheHistoryKeepsTenSearchesMostRecentFirst)
{
    const QString root = kyLibrary(QStringLiteral("history"));
    kyRunPane(root, [&](KyLibraryPane*) {
        KyLibrarySearchField field(nullptr);
        QStringList searched;
        // The signal has more than one form under this name, so qOverload has to pick the one that
        // carries the text.
        QObject::connect(&field, qOverload<const QString&>(&KyLibrarySearchField::doSearch),
                         [&searched](const QString& text) { searched << text; });
        // Puts the text in and presses Return, as a user would. Setting the text alone doesn't
        // start a search.
        const auto search = [&field](const QString& text) {
            field.lineEdit()->setText(text);
            QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        };
        search(QString());
        EXPECT_TRUE(searched.isEmpty());
        EXPECT_TRUE(field.history().isEmpty());
        search(QStringLiteral("hat"));
        search(QStringLiteral("boot"));
        search(QStringLiteral("hat"));
        // Three searches leave two entries, because the second "hat" replaces the first and goes
        // to the front. Ten more, w0 to w9, then fill the whole history and push out both.
        EXPECT_EQ(field.history(), (QStringList{"hat", "boot"}));
        for (int i = 0; i < 10; ++i)
            search(QStringLiteral("w%1").arg(i));
        ASSERT_EQ(field.history().size(), 10);
        EXPECT_EQ(field.history().first(), QStringLiteral("w9"));
        EXPECT_FALSE(field.history().contains(QStringLiteral("boot")));
        EXPECT_FALSE(field.history().contains(QStringLiteral("hat")));

        // A choice of the list searches again at once and comes first.
        field.resize(300, field.height());
        field.show();
        searched.clear();
        // The watch has to be waiting before the click, since the click opens the menu. The check
        // afterwards waits for the search, because the choice may be made while the event loop
        // turns.
        kyChooseInMenu(QStringLiteral("w3"), nullptr);
        field.findChild<QPushButton*>(QStringLiteral("SearchHistory"))->click();
        QTRY_COMPARE(searched, QStringList{QStringLiteral("w3")});
        EXPECT_EQ(field.history().first(), QStringLiteral("w3"));
        EXPECT_EQ(field.text(), QStringLiteral("w3"));
    });
}

namespace {

// Counts the folder selections that reach an object.
class KyFolderEventCounter : public QObject
{
public:
    int count = 0;
    // Returning false lets every event go on to its receiver, so the pane behaves as it would
    // without the filter. Only events of the folder selection's type raise the count.
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Type(KySetContentFolderEvent::Type);
        return false;
    }
};

// The file lies in the application's resources and not in a test's own library folder. Every pane
// built while it exists would read it, so the favourites test removes it before it starts and
// again at its end.
QString kyFavoritesFile()
{
    return kyApp->getResourcesPath() + QStringLiteral("/favorites.ksx");
}

// Writes the favourites file, which xmllint must find well formed unless it is meant not to be.
void kyWriteFavorites(const QByteArray& text, bool wellFormed = true)
{
    // Checking the text with xmllint keeps a typing error in the test from looking like a fault of
    // the reader. For text that is broken on purpose it confirms that it really is. The test fails
    // where the program can't be started or takes longer than 30 seconds.
    kyWrite(kyFavoritesFile(), text);
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), kyFavoritesFile()});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode() == 0, wellFormed);
}

// The favourites menu's entries, sub-menus as "label[entries]", disabled ones in parentheses.
QString kyMenuText(const QMenu* menu)
{
    // Turns the whole menu into one line that can be compared at once, calling itself for each
    // submenu. A disabled "Elsewhere" becomes "(Elsewhere)", and "Boots" two menus down becomes
    // "More[Deeper[Boots]]".
    QStringList parts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            parts << QStringLiteral("-");
        else if (action->menu())
            parts << action->text() + QLatin1Char('[') + kyMenuText(action->menu()) + QLatin1Char(']');
        else
            parts << (action->isEnabled() ? action->text() : QLatin1Char('(') + action->text() + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(' '));
}

QAction* kyMenuAction(const QMenu* menu, const QString& text)
{
    // Looks at this menu's own actions only, not at those in its submenus, and gives null where no
    // text matches. The first match wins where a text occurs twice.
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Takes one pane through the life of the favourites file: none at all, a valid one, ones that
// cannot be used, and an edited one. Between these steps it compares the menu as a single line of
// text.
TEST(KyLibraryPane, TheFavoritesMenuListsTheFoldersOfTheFile)
{
    const QString root = kyLibrary(QStringLiteral("favorites"));
    kyWrite(root + QStringLiteral("/hats/a.ks"), "");
    kyWrite(root + QStringLiteral("/boots/b.ks"), "");
    const QString outside = kyLibrary(QStringLiteral("unmapped"));
    // The mapped folder's picture, which its favourites show.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture lies beside the mapped folder, under the folder's name with ".png" added, and
    // not inside it. It is written before the application starts, so it is there when the folder
    // is mapped.
    ASSERT_TRUE(picture.save(root + QStringLiteral(".png")));
    kyRunPane(root, [&](KyLibraryPane*) {
        QFile::remove(kyFavoritesFile());
        {
            // This pane is built without a file and must offer no button. Its block ends before
            // the file is written, so it cannot take part in what follows.
            KyLibraryPane none;
            EXPECT_EQ(none.getFavoritesButton(), nullptr);
        }
        // The first placeholder is the mapped folder and the second one a folder outside all
        // mapped ones. Foo and Bar are elements the reader doesn't know; it must go on past them
        // and still find the entries that follow.
        kyWriteFavorites(QStringLiteral("<KavStudioFavorites><Foo/><FavoritesMenu>"
                                        "<Favorite Folder=\"%1/hats\" Label=\"Hats\"/><Separator/>"
                                        "<Favorite Folder=\"%2\" Label=\"Elsewhere\"/>"
                                        "<SubMenu Label=\"More\"><SubMenu Label=\"Deeper\"><Favorite Folder=\"%1/boots\" "
                                        "Label=\"Boots\"/></SubMenu><Bar/></SubMenu>"
                                        "</FavoritesMenu></KavStudioFavorites>\n")
                             .arg(root, outside)
                             .toUtf8());
        // The catcher and the log mark come before the pane because the favourites are read while
        // the pane is being built.
        KyMessageCatcher messages;
        const qsizetype logStart = kyLogSize();
        KyLibraryPane pane;
        pane.resize(300, 700);
        pane.show();
        QPushButton* button = pane.getFavoritesButton();
        ASSERT_NE(button, nullptr);
        QMenu* menu = button->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(kyMenuText(menu), QStringLiteral("Reload Favorites - Hats - (Elsewhere) More[Deeper[Boots]]"));
        EXPECT_TRUE(messages.hasDebug(QStringLiteral("Unknown element type Foo found in Action Manager file.")))
            << messages.all().join(QLatin1Char('\n')).toStdString();
        const QStringList log = kyLogFrom(logStart);
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("Reading Favorites file...")), 0);
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("Finished reading Favorites file.")), 0);
        // The mapped folder's picture marks the favourites inside it.
        const QList<KyLibraryFavorite*> favorites = pane.getFavorites();
        // Three favourites although the menu shows only two at its top level: the one nested two
        // submenus down counts as well. They are kept in the order of the file, which the indices
        // below rely on.
        ASSERT_EQ(favorites.size(), 3);
        EXPECT_EQ(favorites.at(0)->getPath(), root + QStringLiteral("/hats"));
        const QPixmap mapped = kyApp->getContentMgr()->findBaseDirectory(root, true)->getIcon();
        ASSERT_FALSE(mapped.isNull());
        EXPECT_EQ(favorites.at(0)->getIcon().toImage(), mapped.toImage());
        EXPECT_TRUE(favorites.at(1)->getIcon().isNull());

        // Choosing a favourite shows its folder once the event loop turns; choosing it again
        // changes nothing.
        kyMenuAction(menu, QStringLiteral("Hats"))->trigger();
        EXPECT_EQ(pane.getCurrentFolder(), nullptr);
        QCoreApplication::processEvents();
        ASSERT_NE(pane.getCurrentFolder(), nullptr);
        EXPECT_EQ(pane.getCurrentFolder()->getFullPath(), root + QStringLiteral("/hats"));
        // Counting the events shows more than comparing the folder would. The folder would look
        // the same after being selected a second time, while the count of 0 proves that no
        // selection was sent at all.
        KyFolderEventCounter counter;
        pane.installEventFilter(&counter);
        kyMenuAction(menu, QStringLiteral("Hats"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 0);
        pane.removeEventFilter(&counter);

        // A file of another root, or none at all, leaves the menu as it was.
        messages.clear();
        // This text is well formed XML, but its root has another name, so it is the reader that
        // must turn it down. The next one breaks off in the middle and the third step has no file;
        // the menu is compared once after all three.
        kyWriteFavorites("<Favorites><FavoritesMenu/></Favorites>\n");
        QMetaObject::invokeMethod(&pane, "loadFavorites");
        EXPECT_TRUE(messages.hasDebug(kyFavoritesFile() + QStringLiteral(" not a valid Favorites file.")))
            << messages.all().join(QLatin1Char('\n')).toStdString();
        kyWriteFavorites("<KavStudioFavorites><FavoritesMenu>", false);
        QMetaObject::invokeMethod(&pane, "loadFavorites");
        QFile::remove(kyFavoritesFile());
        QMetaObject::invokeMethod(&pane, "loadFavorites");
        EXPECT_EQ(kyMenuText(menu), QStringLiteral("Reload Favorites - Hats - (Elsewhere) More[Deeper[Boots]]"));

        // Reloading after an edit replaces the entries, the submenus with them; of two menus the
        // second one wins.
        const QPointer<QMenu> more = kyMenuAction(menu, QStringLiteral("More"))->menu();
        ASSERT_FALSE(more.isNull());
        kyWriteFavorites(QStringLiteral("<KavStudioFavorites><FavoritesMenu><Favorite Folder=\"%1/hats\" Label=\"Old\"/>"
                                        "</FavoritesMenu><FavoritesMenu><Favorite Folder=\"%1/boots\" Label=\"Boots\"/>"
                                        "</FavoritesMenu></KavStudioFavorites>\n")
                             .arg(root)
                             .toUtf8());
        // The reload is started from an entry of the very menu it rebuilds. The menu is compared
        // after a turn of the loop, and "Reload Favorites" itself must still be in it.
        kyMenuAction(menu, QStringLiteral("Reload Favorites"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(kyMenuText(menu), QStringLiteral("Reload Favorites - Boots"));
        EXPECT_TRUE(more.isNull());
        EXPECT_TRUE(menu->findChildren<QMenu*>().isEmpty());
        ASSERT_EQ(pane.getFavorites().size(), 1);
        kyMenuAction(menu, QStringLiteral("Boots"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(pane.getCurrentFolder()->getFullPath(), root + QStringLiteral("/boots"));
        QFile::remove(kyFavoritesFile());
    });
}

namespace {

KyActionMgr* kyActions()
{
    return kyApp->getInterface()->getActionMgr();
}

QStringList kyMenuLabels(const KyActionMenu* menu)
{
    // Gives the menu's submenu labels in their order, which is what the test of the menu's place
    // compares. The ampersands are part of the labels.
    QStringList labels;
    for (int i = 0; i < menu->getNumItems(); ++i)
        labels << menu->getItem(i)->getSubMenuLabel();
    return labels;
}

} // namespace

// The entry must come last in the menu, and just once, for scenes, scripts and binary scripts
// whatever the case of their extension. The file in the import folder shows that other kinds don't
// get it.
TEST(KyCustomActionLibraryPaneExtension, ScenesAndScriptsOfAnyCaseOfferACustomAction)
{
    const QString root = kyLibrary(QStringLiteral("custom"));
    for (const char* name : {"a.kav", "B.KS", "c.KsB"})
        kyWrite(root + QLatin1Char('/') + QLatin1String(name), "");
    const QString imports = kyLibrary(QStringLiteral("customimport"));
    kyWrite(imports + QStringLiteral("/d.obj"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyContentTestImporter::registerOnce();
        kyApp->getContentMgr()->addImportDirectory(imports);
        const struct
        {
            const QString& folder;
            const char* file;
            bool offered;
        } cases[] = {{root, "a.kav", true}, {root, "B.KS", true}, {root, "c.KsB", true}, {imports, "d.obj", false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            QListWidgetItem* item = kyItem(pane, c.folder, QString::fromLatin1(c.file));
            ASSERT_NE(item, nullptr);
            const QStringList entries = kyFileMenu(pane, item);
            EXPECT_EQ(entries.endsWith(QStringLiteral("Create Custom Action")), c.offered) << entries.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(entries.count(QStringLiteral("Create Custom Action")), c.offered ? 1 : 0);
        }
    });
}

// A script's action stores the path of the file, whereas a scene's action stores script code that
// loads the scene. Both rows check the stored action and then that a second attempt adds nothing.
TEST(KyCustomActionLibraryPaneExtension, AFileGetsOneCustomActionInTheScriptsMenu)
{
    const QString root = kyLibrary(QStringLiteral("customone"));
    kyWrite(root + QStringLiteral("/walk.ks"), "App.log('walked');\n");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyActionMgr* actions = kyActions();
        actions->removeAllCustomActions();
        // The name holds an apostrophe, quotation marks and a backslash. Each of these could end
        // or alter a string in the generated script if the path weren't escaped there.
        const QString scene = root + QStringLiteral("/it's \"a\"\\b.kav");
        kySaveScene(scene, QStringLiteral("Quoted"));
        const struct
        {
            const char* file;
            QString script;
            bool isFile;
            const char* icon;
            const char* text;
        } cases[] = {
            {"walk.ks", root + QStringLiteral("/walk.ks"), true, "/scripticon.png", "walk"},
            // The menu text is the name after the last separator, of which a backslash is one.
            {"it's \"a\"\\b.kav", KyCustomActionLibraryPaneExtension::sceneScript(scene), false, "/objecticon.png", "b"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // The actions of the rows pile up, so each row counts from where it starts: the first
            // goes from 0 to 1, the second from 1 to 2. The new action is appended, which makes
            // the old count its index.
            const int before = actions->getNumCustomActions();
            QListWidgetItem* item = kyItem(pane, root, QString::fromUtf8(c.file));
            ASSERT_NE(item, nullptr);
            KyMessageService::clearRequests();
            kyFileMenu(pane, item, QStringLiteral("Create Custom Action"));
            ASSERT_EQ(actions->getNumCustomActions(), before + 1);
            EXPECT_TRUE(KyMessageService::requests().isEmpty());
            const int index = before;
            QString script;
            // Set to the opposite of what is expected, so that a call that leaves the flag
            // untouched can't pass by luck.
            bool isFile = !c.isFile;
            actions->getCustomActionScript(index, script, isFile);
            EXPECT_EQ(script, c.script);
            EXPECT_EQ(isFile, c.isFile);
            EXPECT_EQ(actions->getCustomActionIcon(index), KyStyle::getIconsPath() + QLatin1String(c.icon));
            EXPECT_EQ(actions->getCustomActionText(index), QString::fromUtf8(c.text));
            EXPECT_EQ(actions->getCustomActionDesc(index), QStringLiteral("Content Tab - New Custom Action"));
            KyActionMenu* scripts = actions->getMenu()->findSubMenu(QStringLiteral("&Scripts"));
            ASSERT_NE(scripts, nullptr);

            // A second time adds nothing and says why, twice.
            kyFileMenu(pane, item, QStringLiteral("Create Custom Action"));
            EXPECT_EQ(actions->getNumCustomActions(), before + 1);
            // The requests weren't cleared after the first attempt, but they were checked to be
            // empty then. Both messages here therefore come from the second attempt.
            const QList<KyMessageService::Request> said = KyMessageService::requests();
            ASSERT_EQ(said.size(), 2);
            EXPECT_EQ(said.at(0).caption, QStringLiteral("New Custom Action"));
            EXPECT_EQ(said.at(0).text, QStringLiteral("A Custom Action for the selected file already exists."));
            EXPECT_EQ(said.at(1).caption, QStringLiteral("Information"));
            EXPECT_EQ(said.at(1).text, QStringLiteral("A menu entry for \"%1\" already exists.").arg(QString::fromUtf8(c.text)));
        }

        // The scene's script is sound however its path is spelt, and merges the scene each time.
        KyScript check;
        check.setCode(KyCustomActionLibraryPaneExtension::sceneScript(scene));
        EXPECT_TRUE(check.checkSyntax());
        kyScene->clear();
        const qsizetype logStart = kyLogSize();
        for (int run = 0; run < 2; ++run) {
            // The last action is the scene's, because its row came second. It runs twice to show
            // that the script merges each time and doesn't depend on the scene being empty.
            QAction* action = actions->getCustomAction(actions->getNumCustomActions() - 1);
            ASSERT_NE(action, nullptr);
            action->trigger();
            QCoreApplication::processEvents();
        }
        // The second copy takes a label of its own.
        EXPECT_EQ(kyNodeLabels().filter(QRegularExpression(QStringLiteral("^Quoted"))).size(), 2)
            << kyNodeLabels().join(QLatin1Char(',')).toStdString();
        // Leaving out the first letter finds both "Error" and "error", so a script that fails in
        // either spelling of the log is noticed.
        for (const QString& line : kyLogFrom(logStart))
            EXPECT_FALSE(line.contains(QStringLiteral("rror"))) << line.toStdString();
        actions->removeAllCustomActions();
    });
}

// The place is one before the menu that precedes Help: with Help at index 3, Scripts goes to index
// 2, before Window. Where there is no Help, or Help comes first with nothing before it, Scripts
// goes to the end.
TEST(KyCustomActionLibraryPaneExtension, TheScriptsMenuGoesBeforeTheOneBeforeHelp)
{
    const QString root = kyLibrary(QStringLiteral("customplace"));
    kyWrite(root + QStringLiteral("/walk.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyActionMgr* actions = kyActions();
        KyActionMenu* main = actions->getMenu();
        const struct
        {
            QStringList menus;
            QStringList after;
        } cases[] = {
            {{"&File", "&Edit", "&Window", "&Help"}, {"&File", "&Edit", "&Scripts", "&Window", "&Help"}},
            {{"&File", "&Edit"}, {"&File", "&Edit", "&Scripts"}},
            {{"&Help", "&File"}, {"&Help", "&File", "&Scripts"}},
            {{}, {"&Scripts"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.menus.join(QLatin1Char(' ')).toStdString());
            // The action of the row before has to go, since the same file can have only one and a
            // second attempt would add no menu. Clearing the main menu takes away the Scripts menu
            // made in that row.
            actions->removeAllCustomActions();
            main->clear();
            for (const QString& label : c.menus)
                main->insertMenu(label, new KyActionMenu, -1);
            QListWidgetItem* item = kyItem(pane, root, QStringLiteral("walk.ks"));
            ASSERT_NE(item, nullptr);
            kyFileMenu(pane, item, QStringLiteral("Create Custom Action"));
            EXPECT_EQ(kyMenuLabels(main), c.after);
        }
        actions->removeAllCustomActions();
    });
}

namespace {

// The library items of the pane's current folder, selected by name.
void kySelect(KyLibraryPane* pane, const QStringList& names)
{
    QListWidget* view = pane->getFileView();
    // Several files can be selected only in the extended mode. The old selection is cleared first,
    // and each item is then selected on its own, so the pane may see several changes of the
    // selection. Names that aren't in the list are passed over.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->clearSelection();
    for (int i = 0; i < view->count(); ++i) {
        const auto* item = dynamic_cast<KyLibraryViewFile*>(view->item(i));
        if (item && names.contains(item->getFile()->getName()))
            view->item(i)->setSelected(true);
    }
}

QStringList kyFilesIn(const QString& folder)
{
    // Files only, without subfolders, sorted by name, so that the result can be compared directly
    // with a list written in that order. A folder that doesn't exist gives an empty list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

KyContentFolder* kyFolderAt(const QString& path)
{
    return kyApp->getContentMgr()->findBaseDirectory(path, true);
}

// The folder of that name in the tree of the mapped folder root, read afresh from the disk.
KyTSharedPointer<KyContentFolder> kySubFolder(const QString& root, const QString& name)
{
    KyContentFolder* base = kyFolderAt(root);
    if (!base)
        return {};
    // The folders already read are dropped before reading again; otherwise folders that a test has
    // just made or removed on the disk might not be seen. The result is handed out in a shared
    // pointer, and is empty where no folder has the name.
    base->unloadFolders();
    base->loadFolders();
    for (KyContentFolder* f = base->getFirstFolder(); f; f = f->getNext()) {
        if (f->getFolderName() == name)
            return f;
    }
    return {};
}

// The pane shown in the categories view at the category, without the scan question.
void kyShowCategory(KyLibraryPane& pane, int category)
{
    // The setting is written before the view is switched, since the switch is what brings up the
    // scan question. The category is chosen only after that, and the turn of the loop lets the
    // file list follow.
    kyScanSetting(true);
    pane.resize(400, 700);
    pane.show();
    pane.setViewType(KyLibraryPane::Categories);
    pane.getBrowser()->categoryView()->changeCategory(category);
    QCoreApplication::processEvents();
}

} // namespace

// Calls the slot once for each file with its position and the number of files, as a drop of
// several does. The pane has to remember the answer for the batch from one call to the next, which
// is why the questions are compared over all calls together.
TEST(KyLibraryPane, DropsAskOnceForABatchAndAgainForEachClash)
{
    const QString root = kyLibrary(QStringLiteral("moves"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        const struct
        {
            const char* what;
            QStringList files;
            // Names the target holds already.
            QStringList clashes;
            // The buttons by index: 0 is Yes, 1 is No and 2 is Yes To All. With {0, 2}, the first
            // answers the question for the batch and the second the clash over a.ks; b.ks then
            // replaces its namesake without a question, and c.ks has no clash.
            QList<int> answers;
            QStringList questions;
            QStringList moved;
        } cases[] = {
            {"three, No", {"a.ks", "b.ks", "c.ks"}, {}, {1}, {"Are you sure you want to move these 3 selected files to 'to'?"}, {}},
            {"three, Yes", {"a.ks", "b.ks", "c.ks"}, {}, {0}, {"Are you sure you want to move these 3 selected files to 'to'?"},
             {"a.ks", "b.ks", "c.ks"}},
            {"three, Yes To All", {"a.ks", "b.ks", "c.ks"}, {"a.ks", "b.ks"}, {0, 2},
             {"Are you sure you want to move these 3 selected files to 'to'?",
              "The folder 'to' already contains a file named 'a.ks',\nwould you like to replace it?"},
             {"a.ks", "b.ks", "c.ks"}},
            {"one clash, No", {"a.ks"}, {"a.ks"}, {0, 1},
             {"Are you sure you want to move the file a.ks from 'from' to 'to'?",
              "The folder 'to' already contains a file named 'a.ks',\nwould you like to replace it?"},
             {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QString from = root + QStringLiteral("/from");
            const QString to = root + QStringLiteral("/to");
            // The rows move files for real, so both folders are built anew each time. The contents
            // "new" and "old" tell later which of two files with the same name has survived.
            QDir(from).removeRecursively();
            QDir(to).removeRecursively();
            QDir().mkpath(to);
            for (const QString& name : c.files)
                kyWrite(from + QLatin1Char('/') + name, "new");
            for (const QString& name : c.clashes)
                kyWrite(to + QLatin1Char('/') + name, "old");
            kyApp->getContentMgr()->refresh(false);
            QCoreApplication::processEvents();
            KyTSharedPointer<KyContentFolder> source = kySubFolder(root, QStringLiteral("from"));
            KyTSharedPointer<KyContentFolder> target = kySubFolder(root, QStringLiteral("to"));
            ASSERT_FALSE(source.isNull());
            ASSERT_FALSE(target.isNull());
            source->loadFiles();
            target->loadFiles();
            // All files are collected before the first is moved, because the loop follows links
            // between them that a move could change. The smart pointers keep the files alive while
            // they leave their folder.
            QList<KyContentFilePtr> files;
            for (KyContentFile* f = source->getFirstFile(); f; f = f->getNext())
                files.append(f);
            KyMessageService::clearRequests();
            KyMessageService::clearAnswers();
            for (int answer : c.answers)
                KyMessageService::queueAnswer(answer);
            // The position tells the pane where a batch begins. For the row answered No, three
            // calls are made but only one question may appear, and all three files must stay.
            for (int i = 0; i < files.size(); ++i) {
                QMetaObject::invokeMethod(pane, "moveFile", Q_ARG(KyContentFile*, files.at(i)),
                                          Q_ARG(KyContentFolder*, target.getPointer()), Q_ARG(int, i), Q_ARG(int, int(files.size())));
            }
            KyMessageService::clearAnswers();
            QStringList asked;
            for (const KyMessageService::Request& r : KyMessageService::requests()) {
                EXPECT_EQ(r.caption, QStringLiteral("Confirm File Move"));
                asked << r.text;
            }
            EXPECT_EQ(asked, c.questions);
            QStringList left = c.files;
            for (const QString& name : c.moved)
                left.removeAll(name);
            // Whatever wasn't moved has to be in the source still. This catches a file that was
            // lost, and in the row with the refused clash also one that was moved regardless.
            EXPECT_EQ(kyFilesIn(from), left);
            for (const QString& name : c.moved) {
                QFile moved(to + QLatin1Char('/') + name);
                ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
                EXPECT_EQ(moved.readAll(), QByteArray("new"));
            }
        }
    });
}

// First checks that deleting without a selection only explains itself. Then the same file is
// deleted twice, refused and agreed to, and the picture of the same name has to go together with
// the script.
TEST(KyLibraryPane, DeletingAsksAndTakesTheFileWithItsThumbnail)
{
    const QString root = kyLibrary(QStringLiteral("delete"));
    kyWrite(root + QStringLiteral("/box/gone.ks"), "");
    kyWrite(root + QStringLiteral("/box/gone.png"), "");
    kyWrite(root + QStringLiteral("/box/kept.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        pane->setCurrentFolder(root + QStringLiteral("/box"));
        QCoreApplication::processEvents();
        KyMessageService::clearRequests();
        pane->getFileView()->clearSelection();
        QMetaObject::invokeMethod(pane, "deleteSelection");
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Delete file"));
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("You must select one or more files to delete."));

        kySelect(pane, {QStringLiteral("gone.ks")});
        // No comes before Yes, because the file has to survive the first round to be there for the
        // second. The selection is made once and must outlast the refusal.
        for (int answer : {1, 0}) {
            KyMessageService::clearRequests();
            KyMessageService::queueAnswer(answer);
            QMetaObject::invokeMethod(pane, "deleteSelection");
            KyMessageService::clearAnswers();
            ASSERT_EQ(KyMessageService::requests().size(), 1);
            EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Confirm file delete"));
            EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("Are you sure you want to delete the file:\ngone.ks"));
            EXPECT_EQ(kyFilesIn(root + QStringLiteral("/box")),
                      answer == 1 ? (QStringList{"gone.ks", "gone.png", "kept.ks"}) : QStringList{"kept.ks"});
        }
    });
}

TEST(KyLibraryPane, FoldersAreMadeRefusedDeletedAndBrowsedFromTheirMenu)
{
    const QString root = kyLibrary(QStringLiteral("folders"));
    kyWrite(root + QStringLiteral("/box/a.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyContentFolder* base = kyFolderAt(root);
        ASSERT_NE(base, nullptr);
        const struct
        {
            const char* name;
            bool made;
        } names[] = {{"Fresh", true}, {"../x", false}};
        // The first name is an ordinary one. The second would lead out of the folder to its
        // parent, so it must be refused with a second message, and nothing may appear in the place
        // it points to.
        for (const auto& n : names) {
            SCOPED_TRACE(n.name);
            KyMessageService::clearRequests();
            KyMessageService::queueTextAnswer(QString::fromLatin1(n.name));
            QMetaObject::invokeMethod(pane, "createSubFolder", Q_ARG(KyContentFolder*, base));
            KyMessageService::clearAnswers();
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            ASSERT_GE(asked.size(), 1);
            EXPECT_EQ(asked.first().caption, QStringLiteral("New Folder"));
            EXPECT_EQ(asked.first().text, QStringLiteral("Enter a name for the new folder"));
            EXPECT_EQ(QDir(root + QLatin1Char('/') + QLatin1String(n.name)).exists(), n.made);
            ASSERT_EQ(asked.size(), n.made ? 1 : 2);
            if (!n.made) {
                EXPECT_EQ(asked.at(1).caption, QStringLiteral("Error"));
                EXPECT_EQ(asked.at(1).text, QStringLiteral("Unable to create directory: ") + root + QStringLiteral("/../x"));
            }
        }
        EXPECT_FALSE(QDir(KyAppTest::home() + QStringLiteral("/library/x")).exists());

        // Reads the folders below the base so that the one just made can be found among them. The
        // deletion needs the folder object itself, not its path.
        base->loadFolders();
        KyContentFolder* fresh = nullptr;
        for (KyContentFolder* f = base->getFirstFolder(); f; f = f->getNext()) {
            if (f->getFolderName() == QLatin1String("Fresh"))
                fresh = f;
        }
        ASSERT_NE(fresh, nullptr);
        // Holds on to the folder, since deleting it may make its parent drop it. Without this, the
        // object could vanish while the slot and the test still use the plain pointer.
        KyTSharedPointer<KyContentFolder> held(fresh);
        for (int answer : {1, 0}) {
            KyMessageService::clearRequests();
            KyMessageService::queueAnswer(answer);
            QMetaObject::invokeMethod(pane, "deleteFolder", Q_ARG(KyContentFolder*, fresh));
            KyMessageService::clearAnswers();
            ASSERT_EQ(KyMessageService::requests().size(), 1);
            const KyMessageService::Request r = KyMessageService::requests().first();
            EXPECT_EQ(r.caption, QStringLiteral("Confirm folder delete"));
            EXPECT_EQ(r.text, QStringLiteral("Are you sure you want to delete the folder: Fresh?\nAll files and subfolders it "
                                             "contains will be deleted permanently!"));
            // The second button, No, is the default one, so that pressing Return by mistake
            // doesn't delete a folder with all it contains.
            EXPECT_EQ(r.defaultButton, 1);
            EXPECT_EQ(QDir(root + QStringLiteral("/Fresh")).exists(), answer == 1);
        }

        // Takes the place of the desktop's handler for the duration of the test, so that the
        // request to open the folder is recorded here instead of starting a program.
        KyUrlRecorder browser;
        QMetaObject::invokeMethod(pane, "browseToFolder", Q_ARG(QString, root + QStringLiteral("/box")));
        EXPECT_EQ(browser.opened, QStringList{QStringLiteral("file://") + root + QStringLiteral("/box")});
    });
}

// The copy is used up by the first paste. The same menu is opened twice: the first time Paste is
// enabled and chosen, the second time it must be disabled, and the target still holds a single
// file.
TEST(KyLibraryPane, PasteAfterCopyCopiesOnceAndEmptiesTheClipboard)
{
    const QString root = kyLibrary(QStringLiteral("paste"));
    kyWrite(root + QStringLiteral("/from/a.ks"), "a");
    QDir().mkpath(root + QStringLiteral("/to"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        pane->setCurrentFolder(root + QStringLiteral("/from"));
        QCoreApplication::processEvents();
        kySelect(pane, {QStringLiteral("a.ks")});
        QMetaObject::invokeMethod(pane, "copySelection");
        // The target is built directly from its path instead of being looked up in the mapped
        // folder's tree. The shared pointer owns it through both steps.
        KyTSharedPointer<KyContentFolder> target(new KyContentFolder(root + QStringLiteral("/to"), KyContentFolder::NATIVE_TYPE, nullptr));
        const struct
        {
            const char* choice;
            const char* paste;
        } steps[] = {{"Paste", "Paste"}, {"", "Paste (off)"}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.choice);
            QStringList entries;
            kyChooseInMenu(QLatin1String(step.choice), &entries);
            QMetaObject::invokeMethod(pane, "rightClickFolder", Q_ARG(KyContentFolder*, target.getPointer()));
            EXPECT_TRUE(entries.contains(QLatin1String(step.paste))) << entries.join(QLatin1Char(',')).toStdString();
            // Copied once, and the original stays.
            EXPECT_EQ(kyFilesIn(root + QStringLiteral("/to")), QStringList{QStringLiteral("a.ks")});
            EXPECT_EQ(kyFilesIn(root + QStringLiteral("/from")), QStringList{QStringLiteral("a.ks")});
        }
    });
}

// The limit itself is allowed and one hit more is refused, without any result being shown. The
// last part follows the lifetime of the found files when a later search takes their place.
TEST(KyLibrarySearchBar, AThousandHitsAreShownAndMoreAreRefused)
{
    const QString root = kyLibrary(QStringLiteral("search"));
    kyRunPane(root, [&](KyLibraryPane*) {
        // Declared before the pane, so that it is destroyed after it. The tests of the categories
        // view keep this order, as the pane reads its categories and files from the database.
        KyViewDb db;
        const int category = db.category("Hits");
        // x0000 .. x0999 and x1000: "x" finds 1001, "x0" the first 1000.
        for (int i = 0; i <= KyLibrarySearchBar::maxResults; ++i)
            db.file(QStringLiteral("x%1.ks").arg(i, 4, 10, QLatin1Char('0')), category);
        db.file(QStringLiteral("other.ks"), category);
        KyLibraryPane pane;
        pane.resize(400, 700);
        kyScanSetting(true);
        pane.setViewType(KyLibraryPane::Categories);
        KyLibrarySearchBar* bar = pane.getSearchBar();
        QSignalSpy ready(bar, &KyLibrarySearchBar::searchResultsReady);
        const auto search = [bar](const QString& text) {
            bar->searchField()->lineEdit()->setText(text);
            QTest::keyClick(bar->searchField()->lineEdit(), Qt::Key_Return);
        };
        KyMessageService::clearRequests();
        search(QStringLiteral("x0"));
        EXPECT_EQ(ready.size(), 1);
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        EXPECT_EQ(pane.getFileView()->count(), KyLibrarySearchBar::maxResults);
        QPointer<KyContentFile> first = bar->getSearchResults();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(first->getName(), QStringLiteral("x0000.ks"));

        search(QStringLiteral("x"));
        EXPECT_EQ(ready.size(), 1);
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request r = KyMessageService::requests().first();
        EXPECT_EQ(r.caption, QStringLiteral("Search Too General"));
        EXPECT_EQ(r.text, QStringLiteral("The search string 'x' provided more than 1000 results.\nPlease refine your search "
                                         "and try again"));
        EXPECT_EQ(r.buttons, QStringList{QStringLiteral("Ok")});
        // The results shown before stay.
        EXPECT_EQ(bar->getSearchResults(), first.data());
        EXPECT_EQ(pane.getFileView()->count(), KyLibrarySearchBar::maxResults);

        // A later search replaces the chain; the files the pane shows live until its next rebuild.
        {
            // Blocking the bar's signals keeps the pane from hearing of the new results. This
            // gives the moment in which the bar holds one chain of files while the pane still
            // shows the former one, whose files must stay alive.
            const QSignalBlocker quiet(bar);
            search(QStringLiteral("other"));
        }
        EXPECT_NE(bar->getSearchResults(), first.data());
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(dynamic_cast<KyLibraryViewFile*>(pane.getFileView()->item(0))->getFile(), first.data());
        // Now the pane takes over the new results and rebuilds its list. The last user of the old
        // files is gone, so the guarded pointer must turn null; if it didn't, the old chain would
        // have leaked.
        QMetaObject::invokeMethod(&pane, "useSearchResults", Q_ARG(bool, true));
        EXPECT_TRUE(first.isNull());
        ASSERT_EQ(pane.getFileView()->count(), 1);
        EXPECT_EQ(pane.getFileView()->item(0)->text(), QStringLiteral("other"));
    });
}

// The menu is built from the scene's entry followed by one entry for each save filter, and each
// carries the id that saveAs receives. The second half calls that slot directly and looks at the
// folder in which its file dialog starts.
TEST(KyLibraryPane, TheSaveMenuSavesTheSceneIntoTheCurrentFolder)
{
    const QString root = kyLibrary(QStringLiteral("save"));
    QDir().mkpath(root + QStringLiteral("/here"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        QMenu* saveMenu = nullptr;
        // The menu is recognized by the text of its first entry. Menus without entries are skipped
        // before their first action is read.
        for (QMenu* menu : pane->findChildren<QMenu*>()) {
            if (!menu->actions().isEmpty() && menu->actions().first()->text() == QLatin1String("Scene..."))
                saveMenu = menu;
        }
        ASSERT_NE(saveMenu, nullptr);
        QStringList entries;
        QList<int> ids;
        for (const QAction* action : saveMenu->actions()) {
            entries << action->text();
            ids << action->data().toInt();
        }
        QStringList expected{QStringLiteral("Scene...")};
        // The scene has the id -1, because the filters are numbered from 0. The id of a filter's
        // entry is thus the filter's index, and the test builds the expected list from the filters
        // that are really registered.
        QList<int> expectedIds{-1};
        for (int i = 0; i < KySaveFilterMgr::getNumFilters(); ++i) {
            expected << KySaveFilterMgr::getFilterName(i);
            expectedIds << i;
        }
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(ids, expectedIds);

        // The scene's Save As starts in the current folder of a folder view, else in the
        // load/save folder; an id past the filters does nothing.
        const struct
        {
            bool folder;
            int view;
            QString start;
        } cases[] = {
            {true, KyLibraryPane::FolderList, root + QStringLiteral("/here")},
            {false, KyLibraryPane::FolderList, kyApp->getLoadSavePath()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.start.toStdString());
            pane->setViewType(c.view);
            if (c.folder)
                pane->setCurrentFolder(root + QStringLiteral("/here"));
            else
                QMetaObject::invokeMethod(pane, "clearFolder");
            QCoreApplication::processEvents();
            KyMessageService::clearRequests();
            QMetaObject::invokeMethod(pane, "saveAs", Q_ARG(int, -1));
            ASSERT_EQ(KyMessageService::requests().size(), 1);
            EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::SaveFile);
            // The dialog's default text is its starting folder. After a folder has been shown, the
            // second row clears it, so a pane that remembered the old folder would fail there.
            EXPECT_EQ(KyMessageService::requests().first().defaultText, c.start);
        }
        KyMessageService::clearRequests();
        // The filters run from 0 to the count less one, so the count is the first id that is out
        // of range. It must be ignored without a dialog.
        QMetaObject::invokeMethod(pane, "saveAs", Q_ARG(int, KySaveFilterMgr::getNumFilters()));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    });
}

// The new name is given without an extension, as the list shows it, and the file keeps its ".ks".
// "taken" therefore collides with the file that is already there, and neither file may be lost or
// replaced.
TEST(KyLibraryPane, ARenameThatFailsShowsTheOldNameAgain)
{
    const QString root = kyLibrary(QStringLiteral("rename"));
    kyWrite(root + QStringLiteral("/box/old.ks"), "");
    kyWrite(root + QStringLiteral("/box/taken.ks"), "");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        QListWidgetItem* item = kyItem(pane, root + QStringLiteral("/box"), QStringLiteral("old.ks"));
        ASSERT_NE(item, nullptr);
        // The name is taken: the file keeps its name, and the rebuilt list shows it.
        QMetaObject::invokeMethod(pane, "renameItem", Q_ARG(QListWidgetItem*, item), Q_ARG(QString, QStringLiteral("taken")));
        QCoreApplication::processEvents();
        EXPECT_EQ(kyFilesIn(root + QStringLiteral("/box")), (QStringList{"old.ks", "taken.ks"}));
        QStringList shown;
        for (int i = 0; i < pane->getFileView()->count(); ++i)
            shown << pane->getFileView()->item(i)->text();
        EXPECT_EQ(shown, (QStringList{"old", "taken"}));
    });
}

// An empty name, as it comes from a cancelled save, must do no harm. The real name must give one
// row in the database, with the folder and the file name stored apart.
TEST(KyLibraryPane, ASavedFileIsRegisteredUnderItsFolderWithItsCreationTime)
{
    const QString root = kyLibrary(QStringLiteral("registered"));
    kyWrite(root + QStringLiteral("/made.kav"), "x");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyViewDb db;
        QMetaObject::invokeMethod(pane, "newFileCreated", Q_ARG(QString, QString()));
        QMetaObject::invokeMethod(pane, "newFileCreated", Q_ARG(QString, root + QStringLiteral("/made.kav")));
        QList<KyContentTableStruct> rows;
        KyContentDBRunner::searchContent(QStringLiteral("made"), rows);
        ASSERT_EQ(rows.size(), 1);
        // The path ends in a slash, so that the path and the file name joined give the full name.
        // A search for "made" finds the file by part of its name.
        EXPECT_EQ(rows.first().path, root + QLatin1Char('/'));
        EXPECT_EQ(rows.first().filename, QStringLiteral("made.kav"));
        const QFileInfo info(root + QStringLiteral("/made.kav"));
        // Not every file system records when a file was made, and the time is then invalid. The
        // time of the last change takes its place, as the expected value has to be formed by the
        // same rule.
        const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        EXPECT_EQ(rows.first().creationTimestamp, created.toString(QStringLiteral("yyyyMMdd:hhmmss")));
    });
}

// The author's data comes from outside, so it has to be shown as text. The name and the
// description contain tags and the website is a file address, to show that no markup takes effect
// and that no such link is made.
TEST(KyLibraryPane, TheAuthorTabShowsTheFilesAuthorAsText)
{
    {
        // This application exists only to store the author. It ends with the block, and the one
        // started by kyRunPane then finds the data when it comes up, which the first check of its
        // body confirms.
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        const KyAuthor author(QStringLiteral("Ann <b>Smith</b>"), QStringLiteral("ann@example.org"),
                              QStringLiteral("file:///etc/passwd"));
        ASSERT_TRUE(writeAuthorData(&author));
    }
    const QString root = kyLibrary(QStringLiteral("author"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        ASSERT_NE(kyApp->getCurrentAuthor(), nullptr);
        const QString path = root + QStringLiteral("/signed.kav");
        {
            // The file is written by the program's own writer, which puts the author and the
            // description into it. The other test files hold plain text and have no author to
            // show.
            KyOutFile out(path, QStringLiteral("Scene"), QStringLiteral("Made <i>by hand</i>"));
            ASSERT_EQ(out.open(true), 0u);
            out.close();
        }
        QListWidgetItem* item = kyItem(pane, root, QStringLiteral("signed.kav"));
        ASSERT_NE(item, nullptr);
        pane->getFileView()->setCurrentItem(item);
        auto* author = pane->findChild<QTextEdit*>(QStringLiteral("AuthorTab"));
        ASSERT_NE(author, nullptr);
        const QString text = author->toPlainText();
        // The plain text has to contain the tags themselves. Had the widget taken them as
        // formatting, they would be missing here and the name would merely be bold.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Author: Ann <b>Smith</b>"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Email: ann@example.org"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Website: file:///etc/passwd"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Made <i>by hand</i>"))) << text.toStdString();
        const QString html = author->toHtml();
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"mailto:ann@example.org\""))) << html.toStdString();
        // Only web addresses are links.
        EXPECT_FALSE(html.contains(QStringLiteral("href=\"file:"))) << html.toStdString();
        auto* info = pane->findChild<QTextEdit*>(QStringLiteral("InfoTab"));
        EXPECT_TRUE(info->toPlainText().contains(QStringLiteral("Type:"))) << info->toPlainText().toStdString();
        EXPECT_TRUE(info->toPlainText().contains(QStringLiteral("Version:")));
    });
}

// One file is put into two categories, so that removing it from the shown one can be told apart
// from removing it altogether. The database is asked which categories it still has, and the list
// which files it still shows.
TEST(KyLibraryPane, TheCategoriesViewOffersCategoryCommandsAndRemovesFromTheCategoryOnly)
{
    const QString root = kyLibrary(QStringLiteral("categories"));
    kyRunPane(root, [&](KyLibraryPane*) {
        KyViewDb db;
        const int shirts = db.category("Shirts");
        const int other = db.category("Other");
        const int first = db.file(QStringLiteral("first.ks"), shirts);
        const int second = db.file(QStringLiteral("second.ks"), shirts);
        KyContentDBRunner::addItemToCategory(other, first);
        KyLibraryPane pane;
        kyShowCategory(pane, shirts);
        ASSERT_NE(pane.getCurrentCategory(), nullptr);
        EXPECT_EQ(pane.getCurrentCategory()->getIndex(), shirts);
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < pane.getFileView()->count(); ++i) {
            if (pane.getFileView()->item(i)->text() == QLatin1String("first"))
                item = pane.getFileView()->item(i);
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(pane.getFileView()->count(), 2);

        // The file menu of this view offers the category commands instead of the file ones.
        QStringList entries = kyFileMenu(&pane, item);
        // Only the first four entries are compared, because the extension for custom actions adds
        // its own at the end.
        entries = entries.mid(0, 4);
        EXPECT_EQ(entries, (QStringList{"Load", "-", "Mark as viewed in all categories", "Categorize..."}));

        pane.getFileView()->setCurrentItem(item);

        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(0);
        QMetaObject::invokeMethod(&pane, "deleteSelection");
        KyMessageService::clearAnswers();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Confirm file removal"));
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("Are you sure you want to remove the file:\nfirst.ks"));
        // Out of this category only.
        QList<int> categories;
        KyContentDBRunner::getItemCategoryIndices(first, categories);
        EXPECT_FALSE(categories.contains(shirts));
        EXPECT_TRUE(categories.contains(other));
        // The list is read without turning the event loop, so the slot must have rebuilt it before
        // returning. The other file of the category has to stay.
        ASSERT_EQ(pane.getFileView()->count(), 1);
        EXPECT_EQ(pane.getFileView()->item(0)->text(), QStringLiteral("second"));
    });
}

// The shown folder and its selected file belong to a runtime that is removed from under the pane.
// The pane must let go of both and still be able to show a folder that is mapped afterwards.
TEST(KyLibraryPane, ARuntimeUnmappedWhileItsFolderIsShownGivesWayToAnotherFolder)
{
    const QString root = kyLibrary(QStringLiteral("unmap"));
    const QString poser = kyLibrary(QStringLiteral("unmapposer"));
    kyWrite(poser + QStringLiteral("/Runtime/Libraries/Character/fig.cr2"), "{}");
    kyRunPane(root, [&](KyLibraryPane* pane) {
        kyApp->getContentMgr()->addPoserDirectory(poser);
        QListWidgetItem* item = kyItem(pane, poser + QStringLiteral("/Runtime/Libraries/Character"), QStringLiteral("fig.cr2"));
        ASSERT_NE(item, nullptr);
        pane->getFileView()->setCurrentItem(item);
        kyApp->getContentMgr()->removeAllPoserDirectories();
        const QString scripts = kyLibrary(QStringLiteral("unmapscripts"));
        kyWrite(scripts + QStringLiteral("/hello.ks"), "");
        kyApp->getContentMgr()->addContentDirectory(scripts);
        pane->setCurrentFolder(scripts);
        // One turn may not be enough: what an event does can post further events, and the
        // unmapping, the new directory and the wished folder all have their say here.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(pane->getFileView()->count(), 1);
        EXPECT_EQ(pane->getFileView()->item(0)->text(), QStringLiteral("hello"));
    });
}

// Calls the slot with different clicked places and compares the whole menu. An empty list in the
// table means that no menu may open.
TEST(KyLibraryPane, TheCategoryMenuOffersWhatTheClickedPlaceAllows)
{
    const QString root = kyLibrary(QStringLiteral("categorymenu"));
    kyRunPane(root, [&](KyLibraryPane*) {
        KyViewDb db;
        const int shirts = db.category("Shirts");
        KyLibraryPane pane;
        kyShowCategory(pane, shirts);
        KyContentCategory* category = pane.getCurrentCategory();
        ASSERT_NE(category, nullptr);
        // The files of no category, with new content and without.
        KyContentCategory unassignedNew(nullptr, 0, false, QStringLiteral("Un-categorized"), false, 0, QString());
        unassignedNew.setNew(true);
        KyContentCategory unassignedSeen(nullptr, 0, false, QStringLiteral("Un-categorized"), false, 0, QString());
        unassignedSeen.setNew(false);
        const struct
        {
            const char* place;
            KyContentCategory* clicked;
            QStringList entries;
        } cases[] = {
            {"empty space", nullptr, {"Create Category Here"}},
            {"a category", category, {"Create Category Here", "Create Sub-Category", "Create New Category", "-", "Rename", "Delete"}},
            {"index 0 with new content", &unassignedNew, {"Mark as Viewed"}},
            // No menu opens at all.
            {"index 0 without new content", &unassignedSeen, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.place);
            QStringList entries;
            // The watch is kept because the last row opens no menu. Left alone, it would go on
            // waiting and catch a menu opened later. In the other rows it may be gone already; the
            // pointer is then null, and deleting null does nothing.
            QPointer<KyNextMenu> watch = kyChooseInMenu(QString(), &entries);
            QMetaObject::invokeMethod(&pane, "rightClickCategory", Q_ARG(int, 1), Q_ARG(KyContentCategory*, c.clicked));
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            delete watch;
            EXPECT_EQ(entries, c.entries);
        }
    });
}

// Saving while a category is shown must do two things: register the file in the database and link
// it to that category. The file then has to appear in the list beside the one that was there.
TEST(KyLibraryPane, AFileSavedInTheCategoriesViewJoinsTheCurrentCategoryAndIsShown)
{
    const QString root = kyLibrary(QStringLiteral("registeredcategory"));
    kyWrite(root + QStringLiteral("/made.kav"), "x");
    kyRunPane(root, [&](KyLibraryPane*) {
        KyViewDb db;
        const int shirts = db.category("Shirts");
        db.file(QStringLiteral("old.ks"), shirts);
        KyLibraryPane pane;
        kyShowCategory(pane, shirts);
        ASSERT_EQ(pane.getFileView()->count(), 1);
        QMetaObject::invokeMethod(&pane, "newFileCreated", Q_ARG(QString, root + QStringLiteral("/made.kav")));
        QCoreApplication::processEvents();
        QList<KyContentTableStruct> rows;
        KyContentDBRunner::searchContent(QStringLiteral("made"), rows);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().path, root + QLatin1Char('/'));
        QList<int> categories;
        KyContentDBRunner::getItemCategoryIndices(rows.first().id, categories);
        // Compares the whole list, so the file must be in the shown category and in no other one.
        EXPECT_EQ(categories, QList<int>{shirts});
        QStringList shown;
        for (int i = 0; i < pane.getFileView()->count(); ++i)
            shown << pane.getFileView()->item(i)->text();
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"made", "old"}));
    });
}

namespace {

// A content row of the category with its new mark set, as a scan after the first links it.
int kyNewFile(KyViewDb& db, const QString& name, int holder, int category)
{
    // The file is first linked to the holder category, then a second time to the category under
    // test, and it is this second link that carries the new mark. Each file is thus in two
    // categories but new in only one of them.
    const int id = db.file(name, holder);
    Ky_DB_Content* content = KyContentDBRunner::database();
    QString text;
    EXPECT_TRUE(content->GetCategoriesContentTable()->CreateCategoryContentRelationship(*content, category, id, 1, text))
        << text.toStdString();
    return id;
}

} // namespace

// Each file has a new mark per category, and the category shows as new while it holds such files.
// Reading the categories again is put off until the last shown file has been seen, and the test
// makes the two moments distinguishable.
TEST(KyLibraryPane, SelectingANewFileClearsItsMarkAndTheLastOneRefreshesTheCategories)
{
    const QString root = kyLibrary(QStringLiteral("newmark"));
    kyRunPane(root, [&](KyLibraryPane*) {
        KyViewDb db;
        const int seen = db.category("Seen");
        const int shirts = db.category("Shirts");
        const int first = kyNewFile(db, QStringLiteral("first.ks"), seen, shirts);
        const int second = kyNewFile(db, QStringLiteral("second.ks"), seen, shirts);
        ASSERT_TRUE(KyContentDBRunner::isItemNew(shirts, first));
        KyLibraryPane pane;
        kyShowCategory(pane, shirts);
        KyContentCategory* category = pane.getCurrentCategory();
        ASSERT_NE(category, nullptr);
        ASSERT_EQ(pane.getFileView()->count(), 2);
        EXPECT_TRUE(category->isNew());

        // The second file is seen behind the view: only a refresh of the categories would show it.
        KyContentDBRunner::markItemViewedInCategory(shirts, second);
        kySelect(&pane, {QStringLiteral("first.ks")});
        EXPECT_FALSE(KyContentDBRunner::isItemNew(shirts, first));
        // Its mark in the other category is not this one's to clear.
        QList<int> categories;
        KyContentDBRunner::getItemCategoryIndices(first, categories);
        EXPECT_TRUE(categories.contains(seen));
        // A shown file is still new, so the categories were left alone.
        EXPECT_TRUE(category->isNew());

        // Now no shown file is new any more, so the categories are read again and the shown
        // category has to drop its mark. The same object is asked before and after, so the refresh
        // must update it in place.
        kySelect(&pane, {QStringLiteral("second.ks")});
        EXPECT_FALSE(category->isNew());
        for (int i = 0; i < pane.getFileView()->count(); ++i) {
            auto* item = dynamic_cast<KyLibraryViewFile*>(pane.getFileView()->item(i));
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->getFile()->isNew()) << item->text().toStdString();
        }
    });
}

// A category remembers whether it has sub-categories once it has been asked. The test makes it
// remember a no, adds a sub-category behind its back and checks that switching to the view forgets
// the old answer, with the scan dialog and without it.
TEST(KyLibraryPane, TheCategoryListIsReadAfreshWhetherTheScanQuestionShowsOrNot)
{
    const QString root = kyLibrary(QStringLiteral("scanrepopulate"));
    kyRunPane(root, [&](KyLibraryPane*) {
        KyViewDb db;
        const struct
        {
            bool dontShow;
            const char* top;
            const char* sub;
        } cases[] = {{true, "Hats", "Brims"}, {false, "Shirts", "Sleeves"}};
        // Each row uses categories of its own. Those of the first row have been read afresh
        // already and would prove nothing in the second.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.top);
            kyScanSetting(c.dontShow);
            const int top = db.category(c.top);
            {
                // Read once without its sub-category, which is then remembered until a fresh reading.
                KyContentCategory seen(nullptr, top, false, QLatin1String(c.top), false, 0, QString());
                ASSERT_FALSE(seen.hasSubCategories());
            }
            db.category(c.sub, top);
            KyLibraryPane pane;
            pane.resize(400, 700);
            pane.show();
            KyMessageService::clearRequests();
            pane.setViewType(KyLibraryPane::Categories);
            EXPECT_EQ(kyDialogsCaptioned(QStringLiteral("Scan for Content")), c.dontShow ? 0 : 1);
            // The first box holds the categories of the top level. The category is looked for by
            // its index, as the box creates its own objects and not the one made above.
            KyCategoryListBox* box = pane.getBrowser()->categoryView()->box(0);
            ASSERT_NE(box, nullptr);
            KyContentCategory* shown = nullptr;
            for (int i = 0; i < box->count(); ++i) {
                auto* category = dynamic_cast<KyContentCategory*>(box->item(i));
                if (category && category->getIndex() == top)
                    shown = category;
            }
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->hasSubCategories());
        }
    });
}

namespace {

void kyHoldShift(bool held)
{
    // The receiver does nothing with the key; it is only there because an event needs one. What
    // matters is that the event passes through the application on its way. A release carries no
    // modifier, which ends the held state.
    QObject receiver;
    QKeyEvent event(held ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
                    held ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &event);
}

} // namespace

// The generated script looks at the Shift key when it runs: held, it opens the scene as new with
// the question to save; not held, it merges. One action is created and then triggered in each of
// the rows.
TEST(KyCustomActionLibraryPaneExtension, WithShiftHeldTheSceneActionAsksToSaveAndOpensTheSceneAsNew)
{
    const QString root = kyLibrary(QStringLiteral("customshift"));
    kyRunPane(root, [&](KyLibraryPane* pane) {
        KyActionMgr* actions = kyActions();
        actions->removeAllCustomActions();
        const QString scene = root + QStringLiteral("/shift.kav");
        const QStringList saved = kySaveScene(scene, QStringLiteral("Saved"));
        QListWidgetItem* item = kyItem(pane, root, QStringLiteral("shift.kav"));
        ASSERT_NE(item, nullptr);
        kyFileMenu(pane, item, QStringLiteral("Create Custom Action"));
        ASSERT_EQ(actions->getNumCustomActions(), 1);
        const struct
        {
            const char* name;
            bool shift;
            // The answer to the question to save: 1 No, 2 Cancel; -1 where none is wanted.
            int answer;
            bool asked;
            bool sceneKept;
            bool merged;
        } cases[] = {
            {"shift, No", true, 1, true, false, false},
            {"shift, Cancel", true, 2, true, true, false},
            {"no shift", false, -1, false, true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QStringList before = kyChangedScene();
            KyMessageService::clearRequests();
            KyMessageService::clearAnswers();
            if (c.answer >= 0)
                KyMessageService::queueAnswer(c.answer);
            const qsizetype logStart = kyLogSize();
            // The key has to be down before the action is triggered and stay down through the turn
            // of the loop, as the script may run only then. It is released right afterwards, so
            // that the next row starts without it.
            kyHoldShift(c.shift);
            QAction* action = actions->getCustomAction(actions->getNumCustomActions() - 1);
            ASSERT_NE(action, nullptr);
            action->trigger();
            QCoreApplication::processEvents();
            kyHoldShift(false);
            KyMessageService::clearAnswers();
            kyExpectLoad(c.asked, c.merged, c.sceneKept, before, saved);
            for (const QString& line : kyLogFrom(logStart))
                EXPECT_FALSE(line.contains(QStringLiteral("rror"))) << line.toStdString();
        }
        actions->removeAllCustomActions();
    });
}

namespace {

// Rests a drag of this process carrying data on the widget's point for the time, as a user holding
// it still does; false when no drag could be got under way. The platform may end a drag before its
// first turn of the loop; then it is made again.
bool kyRestDrag(QWidget* target, QWidget* source, const QPoint& at, const QMimeData* data, int ms)
{
    bool rested = false;
    // Up to five attempts, because a platform may end the drag before the first event has been
    // sent. The loop stops as soon as one drag was really under way.
    for (int attempt = 0; attempt < 5 && !rested; ++attempt) {
        auto* drag = new QDrag(source);
        // The real drag carries empty data and only serves to make the application believe in a
        // drag. The data under test travels in the events that are sent to the target by hand.
        drag->setMimeData(new QMimeData);
        bool sent = false;
        // Starting the drag blocks until it ends, so the rest has to be scheduled beforehand. The
        // timer fires in the loop that runs inside the drag.
        QTimer::singleShot(0, source, [&]() {
            sent = true;
            QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            // An event has a source only while a drag of this same process is going on. Without
            // one the drag has ended already, and the attempt counts as failed.
            if (enter.source()) {
                rested = true;
                QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &move);
                // Waiting this way keeps the event loop turning, so timers of the target can fire
                // during the rest. A plain sleep would stop them.
                QTest::qWait(ms);
                // The target is told that the drag has left, so that whatever it started for a
                // resting drag ends here. The cancel that follows ends the real drag and lets the
                // blocked call return.
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(target, &leave);
            }
            QDrag::cancel();
        });
        drag->exec(Qt::CopyAction | Qt::MoveAction);
        // If the drag ended before the timer fired, the lambda is still pending. It refers to
        // local variables of this function, so it must have run before the next attempt or the
        // return.
        while (!sent)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return rested;
}

} // namespace

// Visits three folders to fill the history, then rests a drag on the back button. Content files
// make the button press itself once a second; scene nodes are no content and must leave it alone.
TEST(KyLibrarySearchBar, AContentDragRestingOnTheBackButtonGoesBackOnceASecond)
{
    const QString root = kyLibrary(QStringLiteral("draghover"));
    for (const char* name : {"a", "b", "c"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name));
    kyRunPane(root, [&](KyLibraryPane*) {
        kyScanSetting(true);
        KyLibraryPane pane;
        pane.resize(400, 700);
        pane.show();
        auto* back = pane.getSearchBar()->findChild<QPushButton*>(QStringLiteral("BackButton"));
        ASSERT_NE(back, nullptr);
        KyContentBrowser* browser = pane.getBrowser();
        const struct
        {
            const char* name;
            QString type;
            int presses;
        } cases[] = {
            {"scene nodes", KyNodeListDrag::mimeType(), 0},
            // Pressed at one and two seconds.
            {"content", KyContentFileDrag::mimeType(), 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            for (const char* name : {"a", "b", "c"}) {
                // The loop turns after each wish, since of several waiting wishes only the latest
                // would be carried out and the history would gain one entry instead of three.
                pane.setCurrentFolder(root + QLatin1Char('/') + QLatin1String(name));
                QCoreApplication::processEvents();
            }
            // Read afresh in each row, because the history grows with the folders visited there.
            // At least 2 is needed, so that going back twice doesn't run past the beginning.
            const int visited = browser->historyIndex();
            ASSERT_GE(visited, 2);
            QMimeData data;
            data.setData(c.type, QByteArray("1"));
            QSignalSpy pressed(back, &QPushButton::clicked);
            // The rest of 2.5 seconds lies halfway between the second and the third press, which
            // leaves half a second for delays on either side. The point is the button's centre in
            // the bar's coordinates, as the bar receives the drag.
            ASSERT_TRUE(kyRestDrag(pane.getSearchBar(), pane.getFileView(), back->geometry().center(), &data, 2500));
            EXPECT_EQ(pressed.size(), c.presses);
            EXPECT_EQ(browser->historyIndex(), visited - c.presses);
            ASSERT_NE(pane.getCurrentFolder(), nullptr);
            // The pane has to show the folder the history now points to, so a press must really
            // change the folder and not merely move the index.
            EXPECT_EQ(pane.getCurrentFolder()->getFullPath().toStdString(),
                      browser->history().at(visited - c.presses).toStdString());
        }
    });
}
