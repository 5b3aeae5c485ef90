// The main window's file commands, dialogs and questions, answered through the message service.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymatrix3.h"
#include "base/kymessageservice.h"
#include "base/kyvec3.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kymultimediamgr.h"
#include "interface/kylimitsdlg.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>
#include "kytreepaths.h"

namespace {

// Starts an application core, runs the body inside it with the main window, and takes the core
// down on return. Whatever the log or the settings file must show is therefore checked after this
// call, and paths needed there are declared outside the body. A failed ASSERT in the body leaves
// just the body, so the scene is still cleared afterwards.
void runCommands(const std::function<void(KyMainWindow*)>& body)
{
    // Without this flag a core that came back without calling the lambda could let a test pass
    // with none of its checks made.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        // The message service keeps its requests and answers in static state, so leftovers from
        // start-up or an earlier test would upset the counts and be taken as answers to the wrong
        // question.
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
        body(window);
        // Nothing left to save, so that the application's quit closes the window unasked.
        kyScene->clear();
    }));
    EXPECT_TRUE(ran);
}

// Creates a folder below the test home, with missing parents, and returns its path. An existing
// folder is fine, so the function also serves to name one that is already there, and some callers
// use it just for the creation.
QString folder(const QString& name)
{
    const QString path = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

void addNode()
{
    auto* node = new KyNode();
    node->setObjectName(QStringLiteral("Box"));
    kyScene->addNode(node);
    // The explicit mark lets the tests rely on the scene having unsaved changes, which the
    // question before a new file and the checks after a failed save need.
    kyScene->markChanged();
}

// Picks the recorded requests of one kind, in the order they were made, so last() is the newest.
// Requests pile up until clearRequests(), so a test that counts them clears the record between
// steps.
QList<KyMessageService::Request> asked(KyMessageService::Kind kind)
{
    QList<KyMessageService::Request> found;
    for (const KyMessageService::Request& r : KyMessageService::requests()) {
        if (r.kind == kind)
            found.append(r);
    }
    return found;
}

// The value of a settings key as python's configparser reads the file, whatever its section.
QString storedSetting(const QString& key)
{
    for (const QString& line : KyAppTest::readSettingsWithPython()) {
        const qsizetype slash = line.indexOf(QLatin1Char('/'));
        if (line.mid(slash + 1).startsWith(key + QLatin1Char('=')))
            return line.mid(slash + 1 + key.size() + 1);
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(KyFileCommands, FilterTextsAreExactAndTheDialogShowsNoEmptyEntry)
{
    runCommands([](KyMainWindow* window) {
        // No answer is queued, so both dialogs end as if nothing had been chosen and the commands
        // return false. The requests are recorded all the same, and they are what is examined
        // here.
        EXPECT_FALSE(window->doFileOpen());
        EXPECT_FALSE(window->doFileSaveAs());
        const QList<KyMessageService::Request> open = asked(KyMessageService::OpenFile);
        const QList<KyMessageService::Request> save = asked(KyMessageService::SaveFile);
        ASSERT_EQ(open.size(), 1);
        ASSERT_EQ(save.size(), 1);
        EXPECT_EQ(open.first().text, QStringLiteral("KAV Studio Files (*.kav; *.ks; *.ksb);;"));
        EXPECT_EQ(open.first().caption, QStringLiteral("Open File"));
        EXPECT_EQ(save.first().text, QStringLiteral("KAV Studio Files (*.kav);;"));
        EXPECT_EQ(save.first().caption, QStringLiteral("Save File"));

        // The toolkit's own dialog, given that text, lists one filter.
        QStringList shown;
        // Starts as true so that the check below fails if no file dialog ever comes up.
        bool confirms = true;
        KyMessageService::setInteractive(true);
        // The callback is set up before the command because the command blocks until its dialog
        // closes. The callback must therefore close the dialog on every path, and it copies out
        // what the checks after the call need.
        KyAppTest::whenModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                shown = dialog->nameFilters();
                // The toolkit's own overwrite question has to be off, since doFileSaveAs() asks
                // about an existing file itself and the user would otherwise be asked twice.
                confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            }
            modal->close();
        });
        EXPECT_FALSE(window->doFileSaveAs());
        EXPECT_EQ(shown, QStringList{QStringLiteral("KAV Studio Files (*.kav)")});
        EXPECT_FALSE(confirms);
        // Its patterns are separated by blanks, so that it matches every one of them.
        KyAppTest::whenModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                shown = dialog->nameFilters();
            modal->close();
        });
        EXPECT_FALSE(window->doFileOpen());
        // The mode is static as well, so it is put back to answering from the queue once the real
        // dialogs are done.
        KyMessageService::setInteractive(false);
        EXPECT_EQ(shown, QStringList{QStringLiteral("KAV Studio Files (*.kav *.ks *.ksb)")});
    });
}

TEST(KyFileCommands, SaveAsWritesTheSceneAndItsThumbnail)
{
    // Declared outside the body because the thumbnail is examined after the core has gone.
    QString dir;
    runCommands([&](KyMainWindow* window) {
        dir = folder(QStringLiteral("scenes"));
        addNode();
        QStringList created;
        QObject::connect(kyApp->getContentMgr(), &KyContentMgr::newFileCreated, window,
                         [&](const QString& name) { created << name; });
        // The answer has a backslash and no extension. The command has to turn it into
        // dir/scene.kav, and the file, the remembered folder and the announced name below are each
        // checked against that form.
        KyMessageService::queueTextAnswer(dir + QStringLiteral("\\scene"));
        EXPECT_TRUE(window->doFileSaveAs());
        EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/scene.kav")));
        EXPECT_EQ(kyApp->getLoadSavePath(), dir);
        EXPECT_EQ(created, QStringList{dir + QStringLiteral("/scene.kav")});
        EXPECT_FALSE(kyScene->needsSave());
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Finished Saving"));
    });
    // The system's file command judges by content, so this shows that the thumbnail really is a
    // PNG and not just named like one.
    const KyProgramRun run = KyTestProgram::runProgram(QStringLiteral("/usr/bin/file"), {dir + QStringLiteral("/scene.kav.png")}, {}, 30000);
    EXPECT_TRUE(run.standardOutput.contains("PNG image data")) << run.standardOutput.toStdString();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Finished Saving")), 0);
}

// What a view of the content library shows of a folder: its file names.
QStringList shownFiles(KyContentFolder* folder)
{
    QStringList names;
    // The files form a linked list that ends in null, so a folder that is empty or not loaded yet
    // gives an empty list.
    for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
        names << file->getName();
    return names;
}

TEST(KyFileCommands, ASceneSavedIntoAMappedFolderAppearsInTheContentTree)
{
    // The importers of the plug-in decide what an import folder lists.
    const QString plugins = KyAppTest::home() + QStringLiteral("/plugins");
    // The plug-in is copied before runCommands() starts the core, so that it is in place when the
    // application looks for plug-ins.
    QDir().mkpath(plugins);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_TEST_FILEIO_PLUGIN), plugins + QStringLiteral("/fileio.so")));
    runCommands([&](KyMainWindow* window) {
        KyContentMgr* content = kyApp->getContentMgr();
        const QString library = folder(QStringLiteral("library"));
        const QString scenes = folder(QStringLiteral("library/scenes"));
        content->addContentDirectory(library);
        const QString imports = folder(QStringLiteral("imports"));
        // The two names with an importer are to be listed, with OBJ matched in spite of its
        // capitals, while the scene and the text file are left out. The content is a mere "x", so
        // the listing has to go by the name.
        for (const char* name : {"model.OBJ", "thing.a", "scene.kav", "notes.txt"})
            ASSERT_TRUE(KyTestHome::writeFile(imports + QLatin1Char('/') + QLatin1String(name), "x"));
        content->addImportDirectory(imports);
        // The directory just added is the last one, so it is found by the count and not by a fixed
        // index, whatever directories were there before.
        KyContentFolder* imported = content->getImportDirectory(content->getNumImportDirectories() - 1);
        imported->loadFiles();
        EXPECT_EQ(shownFiles(imported), (QStringList{QStringLiteral("model.OBJ"), QStringLiteral("thing.a")}));

        // A view has opened the folder the scene goes into.
        KyContentFolder* root = content->getContentDirectory(content->getNumContentDirectories() - 1);
        ASSERT_EQ(root->getFullPath(), library);
        root->loadFolders();
        KyContentFolder* shown = root->getFirstFolder();
        ASSERT_NE(shown, nullptr);
        // Loading the files before the save gives the folder an empty list that it would go on
        // showing, so the save itself has to bring it up to date.
        shown->loadFiles();
        EXPECT_TRUE(shownFiles(shown).isEmpty());
        int redraws = 0;
        // Connected after loadFiles(), so the count covers the save alone. It must be exactly one
        // redraw, although the save writes both a scene and a picture.
        QObject::connect(shown, &KyContentFolder::fileListChanged, window, [&]() { ++redraws; });

        addNode();
        KyMessageService::queueTextAnswer(scenes + QStringLiteral("/walk"));
        ASSERT_TRUE(window->doFileSaveAs());
        // The save also leaves walk.kav.png in this folder, and it must not turn up as a file of
        // its own.
        EXPECT_EQ(shownFiles(shown), QStringList{QStringLiteral("walk.kav")});
        EXPECT_EQ(redraws, 1);
        // The tree reads the thumbnail the save wrote beside the scene.
        ASSERT_NE(shown->getFirstFile(), nullptr);
        EXPECT_FALSE(shown->getFirstFile()->getIcon().isNull());
        EXPECT_EQ(shown->getFirstFile()->getFullPath(), scenes + QStringLiteral("/walk.kav"));
    });
}

TEST(KyFileCommands, ASaveFilterOfTwoExtensionsGivesItsFirst)
{
    runCommands([](KyMainWindow* window) {
        KyFileFilter filter(QStringLiteral("Pictures"), QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg")});
        filter.setDefaultFilter(0);
        // The extension png belongs to neither pattern, so it is replaced by the first one and the
        // name ends in .jpg. The folder need not exist, because the dialog function just returns a
        // name.
        KyMessageService::queueTextAnswer(QStringLiteral("/tmp/out/picture.png"));
        QString name;
        // Neither outcome below gives -7, so a result of 0 or -1 shows that the index was really
        // written.
        int index = -7;
        EXPECT_TRUE(window->doFileDialog(false, QStringLiteral("Save"), QString(), filter, name, &index));
        EXPECT_EQ(name, QStringLiteral("/tmp/out/picture.jpg"));
        EXPECT_EQ(index, 0);
        EXPECT_EQ(asked(KyMessageService::SaveFile).last().text, QStringLiteral("Pictures (*.jpg; *.jpeg);;"));
        // An open dialog keeps the name as chosen; nothing chosen empties it.
        KyMessageService::queueTextAnswer(QStringLiteral("C:\\pictures\\a.png"));
        EXPECT_TRUE(window->doFileDialog(true, QStringLiteral("Open"), QString(), filter, name, &index));
        EXPECT_EQ(name, QStringLiteral("C:/pictures/a.png"));
        // The queue is empty now, so this is the cancelled case. The name and the index from the
        // call before must not survive it.
        EXPECT_FALSE(window->doFileDialog(true, QStringLiteral("Open"), QString(), filter, name, &index));
        EXPECT_TRUE(name.isNull());
        EXPECT_EQ(index, -1);
    });
}

TEST(KyFileCommands, NoToOverwritingAsksForAnotherName)
{
    runCommands([](KyMainWindow* window) {
        const QString dir = folder(QStringLiteral("old"));
        ASSERT_TRUE(KyTestHome::writeFile(dir + QStringLiteral("/x.kav"), "old scene"));
        addNode();
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/x"));
        // Buttons are numbered from 0, so 1 is "&No". The command then opens the file dialog
        // again, finds no second name queued and gives up, which makes two file requests and one
        // message box.
        KyMessageService::queueAnswer(1);
        EXPECT_FALSE(window->doFileSaveAs());
        // Both the old content and the missing thumbnail are checked, because a refusal must come
        // before either of the two files is written.
        EXPECT_EQ(KyTestHome::readFile(dir + QStringLiteral("/x.kav")), QByteArray("old scene"));
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/x.kav.png")));
        EXPECT_EQ(asked(KyMessageService::SaveFile).size(), 2);
        const QList<KyMessageService::Request> boxes = asked(KyMessageService::MessageBox);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().caption, QStringLiteral("File already exists"));
        EXPECT_EQ(boxes.first().text,
                  QStringLiteral("The file you selected already exists. Do you want to overwrite it with this file?"));
        EXPECT_EQ(boxes.first().icon, KyMessageService::Warning);
        EXPECT_EQ(boxes.first().buttons, (QStringList{"&Yes", "&No"}));
        // "&No" is the default button, so pressing Enter without reading does not overwrite the
        // file.
        EXPECT_EQ(boxes.first().defaultButton, 1);

        KyMessageCatcher catcher;
        EXPECT_FALSE(window->checkExistingFile(QString()));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty name passed to KyMainWindow::checkExistingFile()")));
        // Cleared so that the empty record below shows that a name not yet in use is accepted
        // without a question.
        KyMessageService::clearRequests();
        EXPECT_TRUE(window->checkExistingFile(dir + QStringLiteral("/missing.kav")));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    });
}

TEST(KyFileCommands, SavingAnOpenedSceneAsksForANameStartingAtItsFile)
{
    runCommands([](KyMainWindow* window) {
        const QString dir = folder(QStringLiteral("opened"));
        addNode();
        // Saved through the scene and not through the window, so no dialog request is recorded and
        // the one counted below belongs to doFileSave().
        ASSERT_EQ(kyScene->saveScene(dir + QStringLiteral("/a.kav")), 0u);
        kyScene->clear();
        ASSERT_EQ(kyScene->loadScene(dir + QStringLiteral("/a.kav"), KyScene::OpenNew), 0u);
        // Starts as true so that the false below must have been written by getFilename(). A scene
        // loaded with OpenNew knows its file name but does not count as saved under it, and that
        // is why a plain save has to ask.
        bool saved = true;
        ASSERT_EQ(kyScene->getFilename(&saved), dir + QStringLiteral("/a.kav"));
        ASSERT_FALSE(saved);
        EXPECT_FALSE(window->doFileSave());
        const QList<KyMessageService::Request> dialogs = asked(KyMessageService::SaveFile);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs.first().defaultText, dir + QStringLiteral("/a.kav"));
    });
}

TEST(KyFileCommands, AFailedSaveSaysSoAndKeepsTheOldFileAndTheChanges)
{
    runCommands([](KyMainWindow* window) {
        // Expects exactly one message box, so the requests must be cleared between two uses. It
        // also checks that the scene still needs saving, since a failed save must not drop the
        // mark. Its ASSERT leaves just this lambda, and the trace tells which of the two saves
        // failed.
        const auto expectBox = [](const char* trace) {
            SCOPED_TRACE(trace);
            const QList<KyMessageService::Request> boxes = asked(KyMessageService::MessageBox);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.first().caption, QStringLiteral("Error saving file"));
            EXPECT_EQ(boxes.first().text,
                      QStringLiteral("An error occured while saving the file, see the log file for more details."));
            EXPECT_EQ(boxes.first().buttons, QStringList{QStringLiteral("&OK")});
            EXPECT_TRUE(kyScene->needsSave());
        };
        addNode();
        // Folders cannot be created under /proc, whatever rights the test runs with, so this save
        // is bound to fail.
        KyMessageService::queueTextAnswer(QStringLiteral("/proc/no-such-folder/scene"));
        EXPECT_FALSE(window->doFileSaveAs());
        expectBox("save as");

        // Saved once, then the new file beside the old one cannot be written whole: the disk
        // takes no more than the old file's size.
        const QString dir = folder(QStringLiteral("saved"));
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/b"));
        ASSERT_TRUE(window->doFileSaveAs());
        const QByteArray old = KyTestHome::readFile(dir + QStringLiteral("/b.kav"));
        ASSERT_FALSE(old.isEmpty());
        // The second node makes the new scene larger than the old file, so a limit of the old size
        // stops the write part of the way through.
        addNode();
        KyMessageService::clearRequests();
        {
            // The limit holds until the end of this block, so it covers the save and is lifted
            // before the checks that follow.
            const KyAppWritesFail limit(old.size());
            EXPECT_FALSE(window->doFileSave());
        }
        expectBox("save");
        // The dotted pattern and QDir::Hidden are there to catch a temporary file that the failed
        // save left under a hidden name. The picture in the list comes from the first save, which
        // succeeded.
        EXPECT_EQ(QDir(dir).entryList({QStringLiteral("b.kav*"), QStringLiteral(".b.kav*")}, QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("b.kav"), QStringLiteral("b.kav.png")}))
            << "the scene and its picture, no temporary file";
        EXPECT_EQ(KyTestHome::readFile(dir + QStringLiteral("/b.kav")), old);
    });
}

TEST(KyFileCommands, NewFileAsksAndClears)
{
    runCommands([](KyMainWindow* window) {
        kyScene->clear();
        // A cleared scene may hold nodes of its own, such as the default camera, so the number is
        // measured here and not taken to be zero.
        const int empty = kyScene->getNumNodes();
        addNode();
        // The view cameras, moved away from where a new scene puts them.
        KyViewportMgr* viewports = window->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        QList<KyMatrix3> placed;
        QList<KyMatrix3> moved;
        for (int i = 0; i < viewports->getNumViewCameras(); ++i) {
            KyCamera* camera = viewports->getViewCamera(i);
            // The reset gives the position expected after a new file. Each camera then goes to a
            // place of its own, at x = 0, 20, 40 and so on, so cameras that got mixed up would
            // show as well.
            camera->reset();
            placed << camera->getWSTransform();
            camera->setWSPos(KyVec3(float(20 * i), 300.0f, 900.0f));
            moved << camera->getWSTransform();
        }
        const auto viewCameras = [viewports]() {
            QList<KyMatrix3> now;
            for (int i = 0; i < viewports->getNumViewCameras(); ++i)
                now << viewports->getViewCamera(i)->getWSTransform();
            return now;
        };
        // Guards the comparisons below: if the move had changed nothing, or there were no view
        // cameras, the two lists would be equal and prove nothing.
        ASSERT_NE(placed, moved);
        // Answer 2 calls the whole command off, so the added node and the moved cameras must both
        // be as they were.
        KyMessageService::queueAnswer(2);
        EXPECT_FALSE(window->doNewFile());
        EXPECT_EQ(kyScene->getNumNodes(), empty + 1);
        EXPECT_EQ(viewCameras(), moved);
        const QList<KyMessageService::Request> boxes = asked(KyMessageService::MessageBox);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().text, QStringLiteral("Save changes before clearing the scene?"));
        EXPECT_EQ(boxes.first().caption, QStringLiteral("Save changes"));
        EXPECT_EQ(boxes.first().icon, KyMessageService::Warning);

        // Answer 1 goes on without saving: the scene is back to its measured node count, has
        // nothing to save, and the view cameras stand where reset() had put them.
        KyMessageService::queueAnswer(1);
        EXPECT_TRUE(window->doNewFile());
        EXPECT_EQ(kyScene->getNumNodes(), empty);
        EXPECT_FALSE(kyScene->needsSave());
        EXPECT_EQ(viewCameras(), placed);
        // Nothing to save: no question.
        KyMessageService::clearRequests();
        EXPECT_TRUE(window->doNewFile());
        EXPECT_TRUE(KyMessageService::requests().isEmpty());

        // A listener that fails while the cleared scene gets its default camera: the new file
        // still counts as made, and the status line (and the log, below) say what went wrong.
        const QMetaObject::Connection failing = QObject::connect(kyScene, &KyScene::nodeAdded, [](KyNode*) {
            throw QString(QStringLiteral("Out of Memory"));
        });
        EXPECT_TRUE(window->doNewFile());
        // Disconnected before the body ends, because runCommands() clears the scene once more and
        // the listener could throw there, outside the command that handles it.
        QObject::disconnect(failing);
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Error occured attempting to clear the scene"));
    });
    // The log is complete once the core has gone.
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Error occured attempting to clear the scene")), 0);
}

TEST(KyFileCommands, OpeningACorruptSceneSaysSoAndGoesOn)
{
    // Declared outside the body because the log line checked at the end names this file.
    QString bad;
    runCommands([&](KyMainWindow* window) {
        const QString dir = folder(QStringLiteral("broken"));
        bad = dir + QStringLiteral("/bad.kav");
        ASSERT_TRUE(KyTestHome::writeFile(bad, QByteArray("KAVS\x01\x02 not a scene", 20)));
        // Merging and opening must report the same failure in the same words. The requests are
        // cleared each time round so that the box examined belongs to the command just run.
        for (bool merge : {false, true}) {
            KyMessageService::clearRequests();
            KyMessageService::queueTextAnswer(bad);
            EXPECT_FALSE(merge ? window->doFileMerge() : window->doFileOpen());
            const QList<KyMessageService::Request> boxes = asked(KyMessageService::MessageBox);
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_EQ(boxes.last().caption, QStringLiteral("Error opening file"));
            // The box names the file and the reader's refusal, above its own sentence.
            EXPECT_EQ(boxes.last().text,
                      QStringLiteral("File : %1\nAt offset 0 (the header): File Format Invalid\nAn error occured while "
                                     "reading the file, see the log file for more details.")
                          .arg(bad));
            EXPECT_EQ(boxes.last().buttons, QStringList{QStringLiteral("&OK")});
        }
        EXPECT_TRUE(window->isVisible());
    });
    // The log says why: the reader's refusal, where in the file.
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                  QStringLiteral("Error reading file %1 at offset 0 (the header): File Format Invalid").arg(bad)),
              0);
}

TEST(KyFileCommands, ImportKeepsTheChosenTypeAndExportNeedsAnExporter)
{
    QString importType;
    runCommands([&](KyMainWindow* window) {
        const QString dir = folder(QStringLiteral("imports"));
        const QString before = kyApp->getImportMgr()->getImportPath();
        // The file is never written and no importer takes xyz, so the import fails after the
        // dialog has been answered. The chosen type is stored even so, as the settings check at
        // the end shows, while the import folder stays as it was.
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/thing.xyz"));
        // No importer reads it: false, and the folder stays.
        EXPECT_FALSE(window->doFileImport());
        const KyMessageService::Request request = asked(KyMessageService::OpenFile).last();
        EXPECT_EQ(request.caption, QStringLiteral("Import File"));
        ASSERT_GE(request.defaultButton, 0);
        // For a file dialog the buttons of a request hold its filter entries and defaultButton is
        // the index of the preselected one. The settings store just the description, so the entry
        // is cut before its " (".
        importType = request.buttons.at(request.defaultButton);
        importType = importType.left(importType.indexOf(QStringLiteral(" (")));
        EXPECT_EQ(kyApp->getImportMgr()->getImportPath(), before);
        // Nothing chosen: false.
        EXPECT_FALSE(window->doFileImport());

        // Without exporters the filter is empty and nothing is written.
        ASSERT_EQ(KyExportMgr::getNumExporters(), 0);
        const QString out = folder(QStringLiteral("exports")) + QStringLiteral("/out.obj");
        KyMessageService::queueTextAnswer(out);
        EXPECT_FALSE(window->doFileExport());
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_TRUE(asked(KyMessageService::SaveFile).last().buttons.isEmpty());
        EXPECT_TRUE(asked(KyMessageService::SaveFile).last().text.isEmpty());
    });
    EXPECT_FALSE(importType.isEmpty());
    EXPECT_EQ(storedSetting(QStringLiteral("ImportType")), importType);
    // A dialog without filters has no type to remember, so the key must be absent from the file
    // and not stored as empty.
    EXPECT_EQ(storedSetting(QStringLiteral("ExportType")), QStringLiteral("<none>"));
}

TEST(KyFileCommands, ImportAndExportThroughAPluginKeepTheirTypesAndFolders)
{
    const QString plugins = KyAppTest::home() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    // As in the folder test above, the plug-in has to be in place before the core starts. The
    // count of one plug-in inside the body confirms that it was loaded.
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_TEST_FILEIO_PLUGIN), plugins + QStringLiteral("/fileio.so")));
    QString importType;
    runCommands([&](KyMainWindow* window) {
        ASSERT_EQ(kyApp->getNumPlugins(), 1);
        // The chosen filter's description: a dialog that is only answered ends on its preselected
        // filter, or on the first when there is none.
        const auto chosenDescription = [](const KyMessageService::Request& request) {
            // A default of -1 becomes 0, the first entry. value() gives an empty string for an
            // empty list where at() would assert, and the check for an empty import type after the
            // run then reports it.
            const QString entry = request.buttons.value(qMax(request.defaultButton, 0));
            return entry.left(entry.indexOf(QStringLiteral(" (")));
        };

        const QString dir = folder(QStringLiteral("imports/deep"));
        ASSERT_TRUE(KyTestHome::writeFile(dir + QStringLiteral("/thing.a"), QByteArray("a\n")));
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/thing.a"));
        EXPECT_TRUE(window->doFileImport());
        importType = chosenDescription(asked(KyMessageService::OpenFile).last());
        // The import folder becomes the one that holds the chosen file, two levels below the test
        // home, and this time it changes because the import succeeded.
        EXPECT_EQ(kyApp->getImportMgr()->getImportPath(), dir);

        const QString exports = folder(QStringLiteral("exports"));
        // The name has no extension, so the exporter's obj is added, and the file is looked for as
        // scene.obj below.
        KyMessageService::queueTextAnswer(exports + QStringLiteral("/scene"));
        EXPECT_TRUE(window->doFileExport());
        const KyMessageService::Request save = asked(KyMessageService::SaveFile).last();
        EXPECT_EQ(save.caption, QStringLiteral("Export File"));
        EXPECT_EQ(save.buttons, QStringList{QStringLiteral("Test OBJ Export (*.obj)")});
        EXPECT_EQ(save.defaultButton, -1) << "no type stored yet";
        EXPECT_TRUE(KyTestHome::readFile(exports + QStringLiteral("/scene.obj")).startsWith("# test export"));
        EXPECT_EQ(kyApp->getExportMgr()->getExportPath(), exports);
        // The stored type preselects its exporter next time.
        EXPECT_FALSE(window->doFileExport());
        EXPECT_EQ(asked(KyMessageService::SaveFile).last().defaultButton, 0);
    });
    EXPECT_FALSE(importType.isEmpty());
    EXPECT_EQ(storedSetting(QStringLiteral("ImportType")), importType);
    EXPECT_EQ(storedSetting(QStringLiteral("ExportType")), QStringLiteral("Test OBJ Export"));
}

TEST(KyFileCommands, ImageDialogsOfferTheImageFormats)
{
    runCommands([](KyMainWindow* window) {
        ASSERT_GT(KyImageMgr::getNumImporters(), 0);
        ASSERT_GT(KyImageMgr::getNumExporters(), 0);
        QString name;
        EXPECT_FALSE(KyMainWindow::doImageDialog(true, name));
        const KyMessageService::Request open = asked(KyMessageService::OpenFile).last();
        QStringList all;
        // Collects the extensions of the importers in their order, because the first filter entry
        // must join them into one "Image Files" pattern. That extra entry is why the dialog has
        // one more filter than there are importers.
        for (int i = 0; i < KyImageMgr::getNumImporters(); ++i) {
            QStringList extensions;
            QString description;
            KyImageMgr::getImporterInfo(i, extensions, description);
            all += extensions;
        }
        for (QString& extension : all)
            extension = QStringLiteral("*.") + extension;
        ASSERT_EQ(open.buttons.size(), KyImageMgr::getNumImporters() + 1);
        EXPECT_EQ(open.buttons.first(), QStringLiteral("Image Files (") + all.join(QStringLiteral("; ")) + QLatin1Char(')'));
        EXPECT_EQ(open.caption, QStringLiteral("Open Image"));

        // The stored type, in any case, chooses the default writer; the chosen file's extension
        // is stored.
        int png = -1;
        for (int i = 0; i < KyImageMgr::getNumExporters(); ++i) {
            QString extension;
            QString description;
            KyImageMgr::getExporterInfo(i, extension, description);
            if (extension == QLatin1String("png"))
                png = i;
        }
        ASSERT_GE(png, 0);
        // The capitals are deliberate: they have to find the writer named png, and after the
        // dialog the setting must read png in small letters, taken from the name of the chosen
        // file.
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("ImageSaveType"), QStringLiteral("PNG"));
        // The extension bmp gives way to that of the preselected writer, so the name comes back as
        // picture.png.
        KyMessageService::queueTextAnswer(KyAppTest::home() + QStringLiteral("/picture.bmp"));
        EXPECT_TRUE(KyMainWindow::doImageDialog(false, name));
        EXPECT_EQ(asked(KyMessageService::SaveFile).last().defaultButton, png);
        EXPECT_EQ(name, KyAppTest::home() + QStringLiteral("/picture.png"));
        EXPECT_EQ(kyApp->getAppSettingsMgr()->getStringValue(QStringLiteral("ImageSaveType"), QString()),
                  QStringLiteral("png"));

        // Saving an image keeps its folder.
        const QString dir = folder(QStringLiteral("pictures"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // No extension is given, and png is added because the step before left it as the stored
        // type.
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/red"));
        EXPECT_TRUE(window->doImageSaveAs(image));
        EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/red.png")));
        EXPECT_EQ(kyApp->getImageMgr()->getImageSavePath(), dir);
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/red.png"));
        // PNG keeps colours exactly, so the pixel read back can be compared for equality. The
        // point (3, 3) lies well inside the 8 by 8 image.
        EXPECT_EQ(window->doImageOpen().pixelColor(3, 3), QColor(Qt::red));
    });
    EXPECT_EQ(storedSetting(QStringLiteral("ImageSaveType")), QStringLiteral("png"));
}

TEST(KyFileCommands, MediaDialogsKeepTheChosenFilter)
{
    QString video;
    QString audio;
    runCommands([&](KyMainWindow* window) {
        QString name;
        // The system's own movie writer is a video filter.
        ASSERT_GT(KyMultiMediaMgr::getNumVideoExporters(), 0);
        KyMessageService::queueTextAnswer(KyAppTest::home() + QStringLiteral("/clip"));
        // The dialog only hands back a name and no clip is written, so the test needs neither a
        // video nor a sound file on disk.
        EXPECT_TRUE(window->doVideoClipSaveDialog(name));
        const KyMessageService::Request save = asked(KyMessageService::SaveFile).last();
        EXPECT_EQ(save.caption, QStringLiteral("Save Video Clip"));
        ASSERT_FALSE(save.buttons.isEmpty());
        // Answered, the dialog ends on its preselected filter, or on the first when there is none.
        const QString filter = save.buttons.at(qMax(save.defaultButton, 0));
        video = filter.left(filter.indexOf(QStringLiteral(" (")));
        KyMessageService::queueTextAnswer(KyAppTest::home() + QStringLiteral("/sound.wav"));
        EXPECT_TRUE(window->doAudioClipOpenDialog(name));
        const KyMessageService::Request open = asked(KyMessageService::OpenFile).last();
        EXPECT_EQ(open.caption, QStringLiteral("Open Sound File"));
        // The open dialog must preselect an entry, and the index is checked here because the at()
        // below must not be given -1.
        ASSERT_GE(open.defaultButton, 0);
        audio = open.buttons.at(open.defaultButton).left(open.buttons.at(open.defaultButton).indexOf(QStringLiteral(" (")));
    });
    EXPECT_EQ(storedSetting(QStringLiteral("AudioReadType")), audio);
    EXPECT_FALSE(video.isEmpty());
    EXPECT_EQ(storedSetting(QStringLiteral("VideoSaveType")), video);
}

TEST(KyFileCommands, LimitsQuestionRemembersItsAnswer)
{
    runCommands([](KyMainWindow* window) {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        // A stored 1 turns the limits off and a stored 2 leaves them on, both without a dialog.
        // With 0 the question is asked, as the cases below do.
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), 1);
        EXPECT_TRUE(window->askTurnOffLimits());
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), 2);
        EXPECT_FALSE(window->askTurnOffLimits());
        EXPECT_TRUE(asked(KyMessageService::Dialog).isEmpty());

        const struct {
            const char* button;
            bool result;
            int stored;
        } cases[] = {{"Leave limits on", false, 2}, {"Turn off limits", true, 1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            // The case before has stored its answer, so the setting goes back to 0, or the dialog
            // would not come up again.
            settings->setIntValue(QStringLiteral("DefaultLimitsAction"), 0);
            QString caption;
            QSize size;
            QList<QRect> geometries;
            KyMessageService::setInteractive(true);
            KyAppTest::whenModal([&](QWidget* modal) {
                caption = modal->windowTitle();
                size = modal->size();
                auto* label = modal->findChild<QLabel*>();
                auto* remember = modal->findChild<QCheckBox*>();
                QPushButton* turnOff = nullptr;
                QPushButton* leaveOn = nullptr;
                for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                    if (button->text() == QLatin1String("Turn off limits"))
                        turnOff = button;
                    if (button->text() == QLatin1String("Leave limits on"))
                        leaveOn = button;
                }
                // If a widget is missing the dialog is closed without an answer. Otherwise
                // askTurnOffLimits() would wait for ever, whereas now the checks after it report
                // the failure.
                if (!label || !remember || !turnOff || !leaveOn) {
                    modal->close();
                    return;
                }
                geometries = {label->geometry(), remember->geometry(), turnOff->geometry(), leaveOn->geometry()};
                EXPECT_EQ(remember->text(), QStringLiteral("Remember my preference"));
                // The box is ticked before the click, because the click ends the dialog and the
                // preference is stored according to the box.
                remember->setChecked(true);
                (QLatin1String(c.button) == QLatin1String("Turn off limits") ? turnOff : leaveOn)->click();
            });
            EXPECT_EQ(window->askTurnOffLimits(), c.result);
            KyMessageService::setInteractive(false);
            EXPECT_EQ(caption, QStringLiteral("Pose outside of limits"));
            EXPECT_EQ(size, QSize(400, 100));
            // In the order label, check box, turn off, leave on. The label ends at 5 + 390 = 395
            // in a dialog 400 wide, and the buttons leave a gap of 10, from 180 + 100 = 280 to
            // 290.
            EXPECT_EQ(geometries, (QList<QRect>{QRect(5, 5, 390, 60), QRect(5, 70, 160, 20), QRect(180, 70, 100, 20),
                                                QRect(290, 70, 100, 20)}));
            EXPECT_EQ(settings->getIntValue(QStringLiteral("DefaultLimitsAction"), -1), c.stored);
        }
    });
}

namespace {

// The built-in look with a picture of its own colour for each of the content library's pictures,
// which a style definition would otherwise draw: a folder's icon then tells which one it got.
class KyLibraryPictureStyle : public KyStyle
{
public:
    explicit KyLibraryPictureStyle(KyAppSettingsMgr* settings) : KyStyle(settings) {}
    QPixmap standardPixmap(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // The library's pictures are numbered from 0xF0000000, which is negative as a signed
        // 32-bit number, so the range is compared unsigned. Both ends of the range belong to it,
        // and other pictures still come from KyStyle.
        const unsigned int number = static_cast<unsigned int>(which);
        if (number < LibraryFolderPixmap || number > LibraryPropPixmap)
            return KyStyle::standardPixmap(which, option, widget);
        QPixmap pixmap(16, 16);
        // The low byte of the number sets the red part: 0 gives 0, 1 gives 20 and 9 gives 180. Red
        // must stay within 255, so this scheme tells pictures apart up to a low byte of 12, which
        // gives 240.
        pixmap.fill(QColor(int(number & 0xFF) * 20, 0x40, 0x80));
        return pixmap;
    }
};

} // namespace

TEST(KyFileCommands, ContentFoldersAndFilesShowTheStylesPicturesBesideTheirOwn)
{
    runCommands([&](KyMainWindow*) {
        // The application takes ownership of the style, so it is not deleted here. It is set
        // before the folders are made, so that their icons are drawn from it.
        QApplication::setStyle(new KyLibraryPictureStyle(kyApp->getAppSettingsMgr()));
        // Repeats the colour formula of KyLibraryPictureStyle, so the two must be changed
        // together.
        const auto stylePicture = [](unsigned int which) {
            return QColor(int(which & 0xFF) * 20, 0x40, 0x80).rgb();
        };
        const QString library = folder(QStringLiteral("pictures/library"));
        folder(QStringLiteral("pictures/library/own"));
        // The picture lies beside the folder "own" and shares its name, which makes it that
        // folder's icon. It is 50 by 80, so the 24 by 24 icon checked below also shows that it was
        // scaled, with its colour at the centre.
        QImage own(50, 80, QImage::Format_RGB32);
        own.fill(qRgb(10, 200, 30));
        ASSERT_TRUE(own.save(library + QStringLiteral("/own.png")));
        const QString poser = folder(QStringLiteral("pictures/Poser"));
        folder(QStringLiteral("pictures/Poser/Runtime/Libraries/Pose"));
        const QString imports = folder(QStringLiteral("pictures/imports"));
        KyTSharedPointer<KyContentFolder> native(new KyContentFolder(library, KyContentFolder::NATIVE_TYPE, nullptr));
        KyTSharedPointer<KyContentFolder> runtime(new KyContentFolder(poser, KyContentFolder::POSER_TYPE, nullptr));
        KyTSharedPointer<KyContentFolder> imported(new KyContentFolder(imports, KyContentFolder::IMPORT_TYPE, nullptr));
        native->loadFolders();
        runtime->loadFolders();
        ASSERT_NE(native->getFirstFolder(), nullptr);
        ASSERT_NE(runtime->getFirstFolder(), nullptr);

        const QImage picture = native->getFirstFolder()->getIcon().toImage();
        EXPECT_EQ(picture.size(), QSize(24, 24));
        EXPECT_EQ(picture.pixel(12, 12), qRgb(10, 200, 30));
        struct Case
        {
            KyContentFolder* folder;
            unsigned int pixmap;
        };
        // The folder's type and place decide the picture: the native folder, the Pose folder
        // beneath the runtime, and two folders that get the plain one. None of them has a picture
        // file of its own, so the style has to supply it.
        const Case cases[] = {
            {native, KyStyle::LibraryFolderStudioPixmap},
            {runtime->getFirstFolder(), KyStyle::LibraryPosePixmap},
            {runtime, KyStyle::LibraryFolderPixmap},
            {imported, KyStyle::LibraryFolderPixmap},
        };
        for (const Case& c : cases) {
            const QImage shown = c.folder->getIcon().toImage();
            ASSERT_FALSE(shown.isNull()) << c.folder->getFullPath().toStdString();
            EXPECT_EQ(shown.pixel(8, 8), stylePicture(c.pixmap)) << c.folder->getFullPath().toStdString();
        }
        // The numbers are pinned because the test colours depend on their low bytes, and styles
        // are asked for the pictures by these values.
        EXPECT_EQ(KyStyle::LibraryFolderPixmap, 0xF0000000u);
        EXPECT_EQ(KyStyle::LibraryFolderStudioPixmap, 0xF0000001u);
        EXPECT_EQ(KyStyle::LibraryPosePixmap, 0xF0000009u);

        // A file without any picture shows the style's own, at both sizes.
        KyContentFile bare(QStringLiteral("bare.kav"), native, nullptr);
        const QImage none = bare.getIcon().toImage();
        ASSERT_FALSE(none.isNull());
        EXPECT_EQ(none.pixel(8, 8), stylePicture(KyStyle::LibraryNoImagePixmap));
        EXPECT_EQ(bare.getSmallIcon().size(), QSize(30, 30));
        EXPECT_EQ(bare.getSmallIcon().toImage().pixel(15, 15), stylePicture(KyStyle::LibraryNoImagePixmap));
    });
}
