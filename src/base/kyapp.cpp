#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyauthor.h"
#include "base/kybase.h"
#include "base/kylogevent.h"
#include "base/kymessageservice.h"
#include "base/kyopenfileevent.h"
#include "base/kyprogressfinishevent.h"
#include "base/kyprogressstartevent.h"
#include "base/kyprogressstepevent.h"
#include "base/kyscriptownership.h"
#include "base/kystylerebuildevent.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscriptengine.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyprogressdlg.h"
#include "interface/kysplashscreen.h"
#include "opengl/kyembeddedimage.h"
#include "opengl/kyopengl.h"
#include "render/kyimagemgr.h"
#include "render/kyrendermgr.h"
#include "style/kystyle.h"

#include <QtCore/QThread>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include <new>

KyApp* kyApp = nullptr;

// Of the whole process: a later application object does not start it again, so a text translated
// under an earlier one is translated again under the next.
static quint64 kyAppLanguageChanges = 0;

// Made before the toolkit application: the toolkit reads these while it is constructed.
static int& kyAppPrepareToolkit(int& argc, bool gui)
{
    QApplication::setDesktopSettingsAware(false);
    if (gui) {
        // The splash screen's picture needs nothing of the toolkit: it is painted while the
        // toolkit connects to the display and loads the OpenGL driver, which takes far longer.
        kyPaintEmbeddedImageAhead("splashimage");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A core without interface needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return argc;
}

KyApp::KyApp(int& argc, char** argv, bool gui, bool slave)
    : QApplication(kyAppPrepareToolkit(argc, gui), argv), d(nullptr)
{
    qInstallMessageHandler(kyMessageHandler);
    ++kyAppLanguageChanges;
    d = new (std::nothrow) Private(slave);
    if (!d)
        throw kyAppOutOfMemory();
    d->gui = gui;
    // The toolkit took its own options out of argv already.
    for (int i = 0; i < argc; ++i)
        d->nativeArguments.append(QByteArray(argv[i]));
    if (!gui)
        KyMessageService::setInteractive(false);
    setObjectName(QStringLiteral("App"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    setFont(font);
    setStartDragDistance(5);
    // Painted with the application's font, which is set by now, while the start sets up the rest.
    if (gui)
        KyMainWindow::paintIconAhead();
    kyAppInstallFaultHandler();
}

KyApp::~KyApp()
{
    // No script hears the shutdown: the interface, the scene and the managers signal while they
    // go (time, selection, lists), and a script connected to them would run against objects half
    // destroyed. Scripts' connections end with their interpreters; what scripts made and no holder
    // took goes with them.
    delete kyScriptEngine;
    kyScriptEngine = nullptr;
    // The interface goes next: its panes may come from plug-ins, and its views use the scene and
    // the OpenGL state. The progress dialog is one of its children.
    if (d->mainWindow) {
        delete d->mainWindow;
        d->mainWindow = nullptr;
        d->progressDlg = nullptr;
    }
    // An icon painted ahead for an interface that was never built is not painted past the toolkit.
    KyMainWindow::dropIconPaintedAhead();
    shutdownPlugins();

    delete kyScene;
    kyScene = nullptr;
    delete kyOGL;
    kyOGL = nullptr;
    // Widgets among them cannot be destroyed once the toolkit application is gone.
    KyBase::deletePersistentChildren();

    delete d->importMgr;
    d->importMgr = nullptr;
    delete d->exportMgr;
    d->exportMgr = nullptr;
    delete d->saveFilterMgr;
    d->saveFilterMgr = nullptr;
    delete d->imageMgr;
    d->imageMgr = nullptr;
    delete d->helpMgr;
    d->helpMgr = nullptr;
    delete d->multiMediaMgr;
    d->multiMediaMgr = nullptr;
    if (d->contentMgr) {
        d->contentMgr->shutdown(d->settings);
        delete d->contentMgr;
        d->contentMgr = nullptr;
    }
    delete d->renderMgr;
    d->renderMgr = nullptr;

    if (d->settings)
        d->settings->setStringValue(QStringLiteral("/LoadSaveDir"), d->loadSavePath);
    emptyTempFolders();
    delete d->settings;
    d->settings = nullptr;

    // What the window system still has queued for the toolkit (a pointer put back by a drag's
    // QCursor::setPos) would otherwise reach the next application made in this process, a bridge
    // host's next core, naming this one's input devices once they are gone.
    QGuiApplication::sync();

    statusLine(QStringLiteral("--------------- KAV Studio ") + getLongVersionString()
               + QStringLiteral(" exited ------------------"));
    statusLine(QStringLiteral("~"));
    flushLogBuffer();
    checkLogFileSize();

    delete d->splash;
    // A stop asked for while the run was closing has nothing left to do.
    unwatchStopSignals();
    kyAppSetFaultLogPath(QString());
    Private* record = d;
    d = nullptr;
    delete record;
    if (kyApp == this)
        kyApp = nullptr;
}

bool KyApp::init(bool gui, const QString& configFolder)
{
    if (d->initialised)
        return true;

    d->settings = KyScriptOwnership::kept(make<KyAppSettingsMgr>());

    if (d->slave) {
        QString home = d->settings->getStringValue(QStringLiteral("InstallPath"));
        if (home.isEmpty() && qEnvironmentVariableIsSet("KAVSTUDIO"))
            home = qEnvironmentVariable("KAVSTUDIO");
        if (home.isEmpty())
            home = applicationDirPath();
        setHomePath(home);
    } else {
        setHomePath(applicationDirPath());
    }

    emptyTempFolders();

    d->logPath = d->homePath + QStringLiteral("/log.txt");
    kyAppSetFaultLogPath(d->logPath);
    kyApp = this;
    logStartup();
    loadTranslator();
    d->currentAuthor = readAuthorData();

    d->initialised = true;
    d->configFolder = configFolder.isNull() ? d->homePath : configFolder;

    if (!parseArguments())
        return false;

    // The stack lives until the process ends, also past this object.
    if (!kyUndoStack)
        kyUndoStack = make<KyUndoStack>(20);

    if (gui) {
        KyStyle* style = make<KyStyle>(
            d->settings->getStringValue(QStringLiteral("StyleDefinition"), QStringLiteral("Default")),
            d->settings);
        setStyle(style);
    }

    if (!createManagers()) {
        qWarning("Managers failed to initialize!");
        return false;
    }

    processEvents();

    if (gui) {
        if (!checkOpenGL())
            return false;
    } else {
        make<KyOpenGL>(KyOpenGL::NoInterface);
        if (!kyOGL)
            throw kyAppOutOfMemory();
    }

    kyScene = make<KyScene>();
    kyScene->init();

    bool haveLoadSavePath = false;
    const QString loadSave = d->settings->getStringValue(QStringLiteral("/LoadSaveDir"), QString(),
                                                         &haveLoadSavePath);
    d->loadSavePath = haveLoadSavePath ? loadSave : d->homePath + QStringLiteral("/content");

    statusLine(tr("Loading plugins:"));
    loadPlugins(d->homePath + QStringLiteral("/plugins"));
    assignClassFactories();

    kyScriptEngine = make<KyScriptEngine>();
    return true;
}

// With an interface OpenGL must be there; the driver is asked once through a context that is
// current while the OpenGL object is made. That is the toolkit's share context, which the
// toolkit made with the application: another context of the same driver would answer the same
// and cost the start its making. A context of its own stands in where the toolkit has none.
bool KyApp::checkOpenGL()
{
    QOffscreenSurface surface;
    QOpenGLContext own;
    QOpenGLContext* context = KyOpenGL::getShareContext();
    if (context)
        surface.setFormat(context->format());
    surface.create();
    if (!context && own.create())
        context = &own;
    if (!surface.isValid() || !context || !context->makeCurrent(&surface)) {
        log(QStringLiteral("No OpenGL available on this machine, KAV Studio can not start!"));
        KyMessageService::critical(activeModalWidget(), QStringLiteral("KAV Studio"),
                                   tr("OpenGL support is required to run KAV Studio.\nPlease contact a "
                                      "video card provider to get an OpenGL-compatible graphics card"));
        return false;
    }

    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && primary->depth() < 24) {
        log(QStringLiteral("Warning: Display color depth is less than 32 bits!"));
        KyMessageService::critical(
            activeModalWidget(), QStringLiteral("KAV Studio"),
            tr("Your display must be set to 32-bit color to run KAV Studio correctly. Some "
               "functionality in\nKAV Studio will not work, and you may experience instability if you "
               "run KAV Studio in this mode.\nPlease change your display settings to 32-bit color and "
               "restart KAV Studio for full support."));
    }

    make<KyOpenGL>(d->safeOpenGL ? KyOpenGL::Safe : KyOpenGL::Normal);
    if (!kyOGL)
        throw kyAppOutOfMemory();

    // The splash screen goes on the chosen screen; one that does not exist is the primary one.
    const int index = d->settings->getIntValue(QStringLiteral("PrimaryScreen"), 0);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = index >= 0 && index < screens.size() ? screens.at(index) : primary;
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    d->splash = make<KySplashScreen>((g.left() + g.right()) / 2, (g.top() + g.bottom()) / 2);

    context->doneCurrent();
    return true;
}

bool KyApp::createManagers()
{
    statusLine(tr("Creating managers"));
    d->settings->setIntValue(QStringLiteral("CurrentVersion"), int(getVersion()));

    d->importMgr = KyScriptOwnership::kept(make<KyImportMgr>(d->settings));
    d->exportMgr = KyScriptOwnership::kept(make<KyExportMgr>(d->settings));
    d->saveFilterMgr = KyScriptOwnership::kept(make<KySaveFilterMgr>(d->settings));
    d->imageMgr = KyScriptOwnership::kept(make<KyImageMgr>(d->settings));
    d->helpMgr = KyScriptOwnership::kept(make<KyHelpMgr>());
    d->multiMediaMgr = KyScriptOwnership::kept(make<KyMultiMediaMgr>(d->settings));
    d->contentMgr = KyScriptOwnership::kept(make<KyContentMgr>());

    if (!d->contentMgr->startup(d->settings)) {
        qDebug("Failed to initialize KyContentMgr");
        return false;
    }

    d->renderMgr = KyScriptOwnership::kept(make<KyRenderMgr>());
    return true;
}

void KyApp::createInterface()
{
    if (d->mainWindow)
        return;
    statusLine(tr("Creating interface"));
    d->mainWindow = make<KyMainWindow>(nullptr, !d->slave);
    d->mainWindow->startup(d->settings);
    if (kyScriptEngine)
        kyScriptEngine->addObject(d->mainWindow);
}

bool KyApp::finishStartup(bool gui)
{
    doStartupScript();
    if (d->splash)
        d->splash->finish(d->mainWindow);
    if (d->mainWindow)
        d->mainWindow->show();
    log(QStringLiteral("Started in: %1").arg(d->homePath));

    if (!d->firstFinish)
        return true;
    d->firstFinish = false;

    if (gui) {
        d->progressDlg = make<KyProgressDlg>(d->mainWindow);
        connect(d->progressDlg, &KyProgressDlg::canceled, this, &KyApp::cancelProgress);
    }

    if (!d->openFileName.isEmpty()) {
        postEvent(d->contentMgr, new KyOpenFileEvent(d->openFileName, false));
    } else {
        const QString scene = d->contentMgr->getStartupScene();
        if (!scene.isEmpty())
            postEvent(d->contentMgr, new KyOpenFileEvent(scene, true));
    }

    startPlugins();
    statusLine(tr("KAV Studio Started"));
    doUpdateCheck();
    return true;
}

bool KyApp::run(bool gui)
{
    watchStopSignals();
    try {
        if (!init(gui, QString()))
            return false;
        if (gui)
            createInterface();
        finishStartup(gui);

        emit starting();
        d->runState = KyAppRunning;
        emit setupWizardComplete();
        emit tutorialsWizardCompleteHack();

        if (!d->loopFailed) {
            if (d->quitRequested)
                QMetaObject::invokeMethod(
                    this,
                    [this]() {
                        d->quitting = true;
                        QCoreApplication::exit(0);
                    },
                    Qt::QueuedConnection);
            exec();
        }
        const bool succeeded = !d->loopFailed;

        d->runState = KyAppClosing;
        emit closing();
        if (succeeded)
            writeConfigScript(QString());
        return succeeded;
    } catch (const QString& message) {
        logUnhandledException(message);
    } catch (const char* message) {
        logUnhandledException(QString::fromLocal8Bit(message));
    } catch (...) {
        logUnhandledException(QString());
    }
    return false;
}

void KyApp::quit()
{
    // Ends the run outright: the toolkit's own quit first offers every window a close, and the
    // main window's close asks its shut-down checks, which may keep it open.
    if (QThread::currentThread()->loopLevel() == 0)
        d->quitRequested = true;
    else
        d->quitting = true;
    QCoreApplication::exit(0);
}

QString kyAppUnhandledExceptionText(const QString& message)
{
    return QStringLiteral("Unhandled exception: %1. KAV Studio must now shut down.")
        .arg(message.isNull() ? QStringLiteral("Unknown Exception") : message);
}

void KyApp::logUnhandledException(const QString& message)
{
    log(kyAppUnhandledExceptionText(message));
}

bool KyApp::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        int bit = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Shift:
            bit = 0x200000;
            break;
        case Qt::Key_Control:
            bit = 0x400000;
            break;
        case Qt::Key_Meta:
            bit = 0x100000;
            break;
        case Qt::Key_Alt:
            bit = 0x800000;
            break;
        default:
            break;
        }
        if (d) {
            if (event->type() == QEvent::KeyPress)
                d->modifierState |= bit;
            else
                d->modifierState &= ~bit;
        }
        break;
    }
    case QEvent::Shortcut:
        if (d)
            d->modifierState = 0;
        break;
    case QEvent::Expose:
    case QEvent::UpdateRequest:
        // Once quit() has ended the run, the main window is not painted any more: its first
        // expose, arriving just after it was shown, would draw it only for it to close.
        if (d && d->quitting && d->mainWindow &&
            (receiver == d->mainWindow || receiver == static_cast<QObject*>(d->mainWindow->windowHandle())))
            return true;
        break;
    default:
        break;
    }

    // No exception may cross the event loop: it ends the run as failed.
    QString failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (const QString& message) {
        failure = message;
    } catch (const char* message) {
        failure = QString::fromLocal8Bit(message);
    } catch (...) {
    }
    logUnhandledException(failure);
    if (d)
        d->loopFailed = true;
    QCoreApplication::exit(1);
    return false;
}

quint64 KyApp::getLanguageChanges()
{
    return kyAppLanguageChanges;
}

bool KyApp::event(QEvent* event)
{
    const int type = event->type();
    // Sent here whenever a translation is installed, removed or loaded anew.
    if (type == QEvent::LanguageChange)
        ++kyAppLanguageChanges;
    if (type < KySplashScreen::ClosedEventType || type > KyStyleRebuildEvent::Type)
        return QApplication::event(event);
    switch (type) {
    case KySplashScreen::ClosedEventType:
        delete d->splash;
        d->splash = nullptr;
        return true;
    case KyProgressStartEvent::Type: {
        auto* e = static_cast<KyProgressStartEvent*>(event);
        startProgress(e->getLabel(), e->getTotalSteps(), e->isCancellable(), e->enableTimeElapsed());
        return true;
    }
    case KyProgressStepEvent::Type:
        stepProgress(static_cast<KyProgressStepEvent*>(event)->getNumSteps());
        return true;
    case KyProgressFinishEvent::Type:
        finishProgress();
        return true;
    case KyLogEvent::Type: {
        auto* e = static_cast<KyLogEvent*>(event);
        switch (e->getKind()) {
        case KyLogEvent::Debug:
            debug(e->getText());
            break;
        case KyLogEvent::Warning:
            warning(e->getText());
            break;
        case KyLogEvent::Plain:
            if (e->isStatusLine())
                statusLine(e->getText(), true);
            else
                log(e->getText());
            break;
        }
        return true;
    }
    case KyStyleRebuildEvent::Type:
        d->pendingStyleRebuild = nullptr;
        rebuildStyle();
        return true;
    default:
        break;
    }
    return QApplication::event(event);
}

bool KyApp::isStarting() const
{
    return d->runState == KyAppStarting;
}

bool KyApp::isRunning() const
{
    return d->runState == KyAppRunning;
}

bool KyApp::isClosing() const
{
    return d->runState == KyAppClosing;
}

bool KyApp::isSlave() const
{
    return d->slave;
}

KyMainWindow* KyApp::getInterface() const
{
    return d->mainWindow;
}

KyImportMgr* KyApp::getImportMgr() const
{
    return d->importMgr;
}

KyExportMgr* KyApp::getExportMgr() const
{
    return d->exportMgr;
}

KySaveFilterMgr* KyApp::getSaveFilterMgr() const
{
    return d->saveFilterMgr;
}

KyContentMgr* KyApp::getContentMgr() const
{
    return d->contentMgr;
}

KyAppSettingsMgr* KyApp::getAppSettingsMgr() const
{
    return d->settings;
}

KyImageMgr* KyApp::getImageMgr() const
{
    return d->imageMgr;
}

KyHelpMgr* KyApp::getHelpMgr() const
{
    return d->helpMgr;
}

KyRenderMgr* KyApp::getRenderMgr() const
{
    return d->renderMgr;
}

KyMultiMediaMgr* KyApp::getMultiMediaMgr() const
{
    return d->multiMediaMgr;
}

KyRenderOptions* KyApp::getRenderOptions() const
{
    return d->renderMgr ? d->renderMgr->getRenderOptions() : nullptr;
}
