// The file, application and render commands: their texts, groups and keys, and what each one
// calls, answered by the test message service.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "actions/kyaudioaction.h"
#include "actions/kyexitaction.h"
#include "actions/kynewaction.h"
#include "actions/kyopenaction.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "opengl/kyopengl.h"
#include "render/kyimagemgr.h"
#include "render/kyrendermgr.h"
#include "render/kytexture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

// One row per command in the table below, held as plain C strings; the test wraps them in
// QLatin1String wherever it compares them with what the action reports.
struct KyCommandRow
{
    // The name under which the action manager is asked for the action. It also serves as the label
    // on every failed check of the row's texts and keys.
    const char* className;
    const char* text;
    const char* description;
    const char* group;
    // Shortcut in Qt's portable spelling, with an empty string for a command that has no key. It
    // is compared with both the current and the default shortcut, so the test expects the two to
    // agree.
    const char* key;
};

// The ampersands are part of the expected text, since they mark the mnemonic letter in the menu.
// The test walks the whole table, so a further command needs a further row and no new code.
const KyCommandRow kyCommandRows[] = {
    {"KyNewAction", "&New", "Create a New File", "File", "Ctrl+N"},
    {"KyOpenAction", "&Open...", "Open an existing file", "File", "Ctrl+O"},
    {"KyMergeAction", "&Merge...", "Merge an existing file", "File", "Ctrl+Shift+O"},
    {"KySaveAction", "&Save...", "Save the current Scene", "File", "Ctrl+S"},
    {"KySaveAsSceneAction", "Scene...", "Save As a Scene", "File", "Ctrl+Shift+S"},
    {"KyImportAction", "&Import...", "Import an existing file", "File", ""},
    {"KyExportAction", "&Export...", "Export the current Scene", "File", ""},
    {"KyAudioAction", "&Audio...", "Show the Audio Dialog", "Edit", ""},
    {"KyExitAction", "E&xit", "Quit", "File", "Ctrl+Q"},
    {"KyBackdropAction", "&Backdrop...", "Show the Backdrop Dialog", "Edit", ""},
    {"KyPreferencesAction", "&Preferences...", "Show the Preferences Dialog", "Edit", "F2"},
    {"KyRenderSettingsAction", "&Render Settings...", "Show the Render Settings Dialog", "Render", "Ctrl+Shift+R"},
    {"KyRenderAction", "Render", "Render the current Scene", "Render", "Ctrl+R"},
    {"KySaveLastRenderAction", "Save Last &Render...", "Save the Last Render", "Render", ""},
    {"KyRefreshImagesAction", "Refresh Images", "Check for updates to image maps and reload them as necessary", "Edit", "Ctrl+I"},
    {"KyAutoRefreshImagesAction", "Automatically Refresh Images", "Toggles automatically checking for updates to image maps", "Edit", ""},
    {"KyDeleteAction", "&Delete", "Delete the Selected Item(s)", "Edit", "Del"},
    {"KyDeleteAllLightsAction", "Delete All &Lights", "Delete All Lights", "Edit", ""},
    {"KyDeleteAllCamerasAction", "Delete All &Cameras", "Delete All Cameras", "Edit", ""},
    {"KyCopyAction", "Copy Settings", "Copy settings from the primary selection", "Edit", "Ctrl+C"},
    {"KyPasteAction", "Paste Settings", "Paste settings to the primary selection", "Edit", "Ctrl+V"},
    {"KyNewCameraAction", "New &Camera...", "Create a new Camera", "Create", ""},
    {"KyNewPointLightAction", "New &Point Light...", "Create a new Point Light", "Create", ""},
    {"KyNewDistantLightAction", "New &Distant Light...", "Create a new Distant Light", "Create", ""},
    {"KyNewSpotlightAction", "New &Spotlight...", "Create a new Spot Light", "Create", ""},
    {"KyNewNodeAction", "New &Null...", "Create a new Null Node", "Create", ""},
    {"KyLimitsOnAction", "Limits On (Rotation)", "Turn Limits On (Rotations)", "Parameters", ""},
    {"KyLimitsOffAction", "Limits Off (Rotation)", "Turn Limits Off (Rotations)", "Parameters", ""},
    {"KyLockNodeAction", "Lock Node", "Lock the Selected Node(s)", "Parameters", "Shift+L"},
    {"KyUnlockNodeAction", "Unlock Node", "Unlock the Selected Node(s)", "Parameters", "Shift+U"},
    {"KyLockMorphsAction", "Lock Morphs", "Lock the Morphs", "Parameters", ""},
    {"KyUnlockMorphsAction", "Unlock Morphs", "Unlock the Morphs", "Parameters", ""},
    {"KyLockTransformsAction", "Lock Transforms", "Lock the Transforms", "Parameters", ""},
    {"KyUnlockTransformsAction", "Unlock Transforms", "Unlock the Transforms", "Parameters", ""},
    {"KySymmetryAction", "Symmetry...", "Show the Symmetry Dialog", "Parameters", "Shift+Y"},
    {"KyMoveToFloorAction", "Move To Floor", "Move the Selected Item(s) to the floor", "Parameters", "Ctrl+D"},
    {"KyPointAtAction", "Point At", "Point At", "Parameters", ""},
};

// What triggering the action asked of the message service, as "kind caption" lines.
QStringList kyAsked(KyAction* action)
{
    // Requests from earlier triggers are dropped first, so the returned list holds what this one
    // trigger asked and nothing older.
    KyMessageService::clearRequests();
    action->trigger();
    QStringList asked;
    // The kind is written as its enum number, so an open-file request captioned "Open File"
    // becomes that number, a space and the caption. Expected values therefore have to be built
    // from the same enum.
    for (const KyMessageService::Request& r : KyMessageService::requests())
        asked << QString::number(int(r.kind)) + QLatin1Char(' ') + r.caption;
    return asked;
}

} // namespace

// Looks up each row's action in a running interface and compares everything the row states. The
// class name is streamed into the checks because one loop covers the whole table and a bare
// mismatch would not say which command failed.
TEST(KyCommandActions, CommandsHaveTheirTextsGroupsAndKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const KyCommandRow& row : kyCommandRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            // An assertion leaves the lambda at once, which keeps the lines below from using a
            // null action. The later checks are expectations, so one wrong text does not hide the
            // remaining rows.
            ASSERT_NE(action, nullptr) << row.className;
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QLatin1String(row.group)) << row.className;
            // PortableText gives the same spelling on every platform and in every language, where
            // the native form could differ from the table.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.key)) << row.className;
            EXPECT_EQ(action->getDefaultShortcut(), QLatin1String(row.key)) << row.className;
            // strcmp yields 0 for equal names, so the right side is true for the automatic refresh
            // row alone; the other commands must not be checkable.
            EXPECT_EQ(action->isCheckable(), std::strcmp(row.className, "KyAutoRefreshImagesAction") == 0);
        }
    });
}

TEST(KyCommandActions, FileCommandsCallTheMainWindow)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        // A changed scene: the question, answered No, then the scene is cleared.
        kyScene->clear();
        // The node count of a cleared scene is measured instead of assumed to be zero, and the New
        // command has to bring the scene back to exactly this number.
        const int cleared = kyScene->getNumNodes();
        ASSERT_TRUE(kyScene->addNode(new KyNode));
        // Without a pending change there would be no reason for the question, so the setup is
        // confirmed before the command runs.
        ASSERT_TRUE(kyScene->isChanged());
        // The answer has to be waiting before the trigger, because the question is asked and
        // answered while trigger() is still running. The single question uses it up, which leaves
        // the queue empty for the dialogs further down.
        KyMessageService::queueAnswer(1);
        KyMessageService::clearRequests();
        mgr->findAction(QStringLiteral("KyNewAction"))->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Save changes"));
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("Save changes before clearing the scene?"));
        EXPECT_EQ(kyScene->getNumNodes(), cleared);
        EXPECT_FALSE(kyScene->isChanged());

        // Nothing queued: every dialog is cancelled.
        const QString open = QString::number(KyMessageService::OpenFile) + QLatin1Char(' ');
        // These prefixes match the form kyAsked() produces, the enum number followed by one space,
        // so the cases below need to add just the caption.
        const QString save = QString::number(KyMessageService::SaveFile) + QLatin1Char(' ');
        const QString dialog = QString::number(KyMessageService::Dialog) + QLatin1Char(' ');
        const struct
        {
            const char* className;
            // The complete list of requests is compared, so a second dialog or an unexpected
            // question fails the case just as a missing one does.
            QStringList asked;
        } cases[] = {
            {"KyOpenAction", {open + "Open File"}},
            {"KyMergeAction", {open + "Open File"}},
            {"KySaveAction", {save + "Save File"}},
            {"KySaveAsSceneAction", {save + "Save File"}},
            {"KyImportAction", {open + "Import File"}},
            {"KyExportAction", {save + "Export File"}},
            {"KyAudioAction", {dialog + "Audio Options"}},
            {"KyPreferencesAction", {dialog + "Preferences"}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(kyAsked(mgr->findAction(QLatin1String(c.className))), c.asked) << c.className;

        // Visibility is checked before the exit command as well, since otherwise a window that was
        // hidden from the start would pass the check after it. Exit comes last because it takes
        // the window away from the commands above.
        EXPECT_TRUE(window->isVisible());
        mgr->findAction(QStringLiteral("KyExitAction"))->trigger();
        EXPECT_FALSE(window->isVisible());
    });
}

TEST(KyCommandActions, InACoreDrivenByAnotherProgramExitReturnsThere)
{
    // The trailing true is what sets this run apart from the others. The same exit action that
    // reads "E&xit" in the table must now carry the return text and description.
    KyActionTest::runInterface(
        [](KyMainWindow* window, KyActionMgr* mgr) {
            KyAction* exit = mgr->findAction(QStringLiteral("KyExitAction"));
            EXPECT_EQ(exit->text(), QStringLiteral("&Return To Cirrane"));
            EXPECT_EQ(exit->getDescription(), QStringLiteral("Return to Cirrane"));
            // The tips were made after the slave texts were in place.
            EXPECT_EQ(exit->toolTip(), QStringLiteral("Return to Cirrane (Ctrl+Q)"));
            // Both tips are the description followed by the shortcut in brackets, so they show
            // whether text and key were combined from the replaced description.
            EXPECT_EQ(exit->statusTip(), QStringLiteral("Return to Cirrane (Ctrl+Q)"));
            // The File menu shows it under that text, as its last entry.
            QCoreApplication::processEvents();
            // The submenu is looked up by its text including the ampersand. Pending events are
            // processed before this, so that menu work put off to the event loop is done when the
            // entries are read.
            const QList<QAction*> file = mgr->getMenu()->findSubMenu(QStringLiteral("&File"))->getMenu()->actions();
            // Calling last() on an empty list is not allowed, so an empty menu has to end the test
            // here.
            ASSERT_FALSE(file.isEmpty());
            EXPECT_EQ(file.last(), exit);
            exit->trigger();
            EXPECT_FALSE(window->isVisible());
        },
        true);
}

TEST(KyCommandActions, WithoutAMainWindowOnlyTheAudioDialogRuns)
{
    // This core is started without a main window, which the check on getInterface() confirms
    // before the commands are tried.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getInterface(), nullptr);
    // The actions are made directly, without a manager, and have no parent. Being locals declared
    // after the core, they are destroyed before it.
    KyNewAction created;
    KyOpenAction open;
    KyExitAction exit;
    KyAudioAction audio;
    EXPECT_EQ(created.parent(), nullptr);
    // An empty list means that the trigger returned without asking anything, although there is no
    // window to pass the command to.
    EXPECT_TRUE(kyAsked(&created).isEmpty());
    EXPECT_TRUE(kyAsked(&open).isEmpty());
    EXPECT_TRUE(kyAsked(&exit).isEmpty());
    EXPECT_EQ(kyAsked(&audio), QStringList{QString::number(KyMessageService::Dialog) + QStringLiteral(" Audio Options")});
}

TEST(KyCommandActions, RenderAndImageCommandsFollowTheirManagers)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyRenderMgr* renders = kyApp->getRenderMgr();
        KyImageMgr* images = kyApp->getImageMgr();
        // Every view has a camera, so a render gets past the camera check to the renderer, which an
        // interface without plug-ins lacks: the render manager says so in a box.
        const auto renderTries = []() {
            // Counts the matching error boxes among the requests recorded since the last clear;
            // each comparison adds 0 or 1. Both the icon and the text must match, so other boxes
            // do not count.
            int tries = 0;
            for (const KyMessageService::Request& r : KyMessageService::requests())
                tries += r.icon == KyMessageService::Critical && r.text == QStringLiteral("Unable to render, no rendering engine available.");
            return tries;
        };

        KyAction* saveLast = mgr->findAction(QStringLiteral("KySaveLastRenderAction"));
        EXPECT_FALSE(saveLast->isEnabled());
        // The signal is emitted on the manager's behalf, so the action's enabled state can be
        // tested in both directions without a finished render.
        emit renders->hasRenderChanged(true);
        EXPECT_TRUE(saveLast->isEnabled());
        emit renders->hasRenderChanged(false);
        EXPECT_FALSE(saveLast->isEnabled());

        const QString dialog = QString::number(KyMessageService::Dialog) + QLatin1Char(' ');
        // For this dialog and the backdrop one the kind and the number of requests are checked,
        // not the caption. The space at the end of the prefix keeps one kind's number from
        // matching a longer number that starts with the same digits.
        const QStringList settings = kyAsked(mgr->findAction(QStringLiteral("KyRenderSettingsAction")));
        ASSERT_EQ(settings.size(), 1);
        EXPECT_TRUE(settings.first().startsWith(dialog));
        const QStringList backdrop = kyAsked(mgr->findAction(QStringLiteral("KyBackdropAction")));
        ASSERT_EQ(backdrop.size(), 1);
        EXPECT_TRUE(backdrop.first().startsWith(dialog));
        // kyAsked() cleared the list before the backdrop command, so this looks at that command's
        // requests and shows that opening its dialog did not start a render.
        EXPECT_EQ(renderTries(), 0);

        // Starts the count afresh, so that the single try expected below belongs to the render
        // command.
        KyMessageService::clearRequests();
        kyApp->flushLogBuffer();
        mgr->findAction(QStringLiteral("KyRenderAction"))->trigger();
        EXPECT_EQ(renderTries(), 1);
        // The buffer is flushed again after the render and before the lines are read, so a
        // complaint about a missing camera would be among them. None may appear, which shows that
        // the render got as far as looking for a renderer.
        kyApp->flushLogBuffer();
        EXPECT_TRUE(KyAppTest::logLines().filter(QStringLiteral("No camera in the active viewport")).isEmpty());

        KyAction* autoRefresh = mgr->findAction(QStringLiteral("KyAutoRefreshImagesAction"));
        // The starting state is read, not assumed, and the checks below are relative to it. If it
        // is off, the toggle turns it on, the first trigger off and the second on again.
        const bool was = images->isAutoRefreshOn();
        EXPECT_EQ(autoRefresh->isChecked(), was);
        // Here the manager changes first and the action's check mark has to follow; the triggers
        // below go the other way, from the action to the manager.
        images->toggleAutoRefresh();
        EXPECT_EQ(autoRefresh->isChecked(), !was);
        autoRefresh->trigger();
        EXPECT_EQ(images->isAutoRefreshOn(), was);
        EXPECT_EQ(autoRefresh->isChecked(), was);
        autoRefresh->trigger();
        EXPECT_EQ(images->isAutoRefreshOn(), !was);
        // The old state is passed as the fallback while its opposite is expected, so a setting
        // that was not stored fails the check instead of passing by default.
        EXPECT_EQ(kyApp->getAppSettingsMgr()->getBoolValue(QStringLiteral("/ImageRefresh"), was), !was);
    });
}

TEST(KyCommandActions, CtrlIReloadsTheImagesWhoseFilesChanged)
{
    // Real key presses, on a server of their own where no other test's window lies over this one.
    KyPrivateXServer display;
    // The server is started before the interface and, as a local of the test body, goes away after
    // runInterface() has returned, so it outlasts the window that receives the keys.
    ASSERT_TRUE(display.start());
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyImageMgr* images = kyApp->getImageMgr();
        // Automatic refresh is switched off so that a reload seen below can be put down to the key
        // press.
        images->setAutoRefreshOn(false);
        // The image is a real file because the command decides by the file's modification time,
        // which is changed further down.
        const QString path = KyAppTest::home() + QStringLiteral("/map.png");
        QImage map(4, 4, QImage::Format_ARGB32);
        map.fill(Qt::green);
        ASSERT_TRUE(map.save(path));
        // The shared pointer holds on to the texture for the whole test, so the same object can be
        // examined before and after both presses.
        KyTSharedPointer<KyTexture> texture(images->getImage(path));
        ASSERT_NE(texture, nullptr);
        // The first bind reads the file and remembers when it last changed.
        ASSERT_TRUE(KyOpenGL::withContext([&](QOpenGLFunctions*) { texture->setGLTexture(); }));
        ASSERT_EQ(texture->getSources().size(), 1);
        // Snapshot of the flags right after the image was read. The first press must leave them as
        // they are, and the second may add the stale flags and nothing else.
        const int built = texture->getFlags();
        ASSERT_FALSE(built & KyTexture::ColorStale);
        // A made-up name that acts as a marker: it must survive a press that finds nothing to do
        // and be emptied by one that marks the texture stale.
        texture->setTempFilename(QStringLiteral("prepared.tex"));

        int drawn = 0;
        QObject::connect(texture.operator->(), &KyTexture::drawnDataChanged, [&]() { ++drawn; });
        // Counts how often the command ran. It tells the key helper when a press has arrived, and
        // at the end shows that two presses led to exactly two runs.
        int presses = 0;
        QObject::connect(mgr->findAction(QStringLiteral("KyRefreshImagesAction")), &QAction::triggered,
                         [&]() { ++presses; });
        // Activation is a request to the window system that completes later, so the test waits
        // until Qt reports the window as active before it sends keys.
        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        // execute() blocks until the tool exits, and a result of 0 says that the key was sent, not
        // that the window has handled it. The helper therefore waits up to 5000 milliseconds for
        // the command's counter to rise. A tool that cannot be started gives a non-zero result and
        // fails here.
        const auto pressCtrlI = [&]() {
            const int before = presses;
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                        {QStringLiteral("key"), QStringLiteral("--window"),
                                         QString::number(window->winId()), QStringLiteral("ctrl+i")}),
                      0);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return presses > before; }, 5000));
        };

        // The queue may already hold images, so its length is taken as the base for the
        // comparisons after both presses.
        const int queued = images->getNumQueuedImages();
        pressCtrlI();
        EXPECT_EQ(drawn, 0) << "the file has not changed";
        EXPECT_EQ(texture->getFlags(), built);
        EXPECT_EQ(texture->getTempFilename(), QStringLiteral("prepared.tex"));
        EXPECT_EQ(images->getNumQueuedImages(), queued);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Setting the time leaves the pixels alone and makes the file clearly newer. Sixty seconds
        // ahead cannot be confused with the time remembered at the first bind, even on a file
        // system that stores coarse times.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        pressCtrlI();
        EXPECT_EQ(presses, 2);
        EXPECT_EQ(drawn, 1);
        // Both parts are expected to be stale, although the file's contents are the same as
        // before: the modification time alone decides.
        EXPECT_EQ(texture->getFlags(), built | KyTexture::ColorStale | KyTexture::AlphaStale);
        EXPECT_EQ(texture->getTempFilename(), QString());
        EXPECT_EQ(images->getNumQueuedImages(), queued + 1);
    });
}
