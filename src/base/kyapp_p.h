#pragma once

// The application object's private record, shared by the sources that implement its parts.

#include "base/kyapp.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <new>
#include <utility>

class KyPlugin;
class KyProgressDlg;
class KySplashScreen;
class KyStyleRebuildEvent;
class QSocketNotifier;
class QTranslator;
class QWidget;

enum KyAppRunState { KyAppStarting = 0, KyAppRunning = 1, KyAppClosing = 2 };

struct KyApp::Private
{
    explicit Private(bool slaveCore) : slave(slaveCore) {}

    QString homePath;
    int tempFileCounter = 1;
    KyMainWindow* mainWindow = nullptr;
    bool slave = false;
    bool gui = false;

    KyImportMgr* importMgr = nullptr;
    KyExportMgr* exportMgr = nullptr;
    KyContentMgr* contentMgr = nullptr;
    KyAppSettingsMgr* settings = nullptr;
    KyImageMgr* imageMgr = nullptr;
    KyHelpMgr* helpMgr = nullptr;
    KyMultiMediaMgr* multiMediaMgr = nullptr;
    KySaveFilterMgr* saveFilterMgr = nullptr;
    KyRenderMgr* renderMgr = nullptr;

    QString loadSavePath;

    // Plug-ins in load order, the libraries that failed (parallel lists) and the canonical paths
    // of the folders the loader walked.
    QList<KyPlugin*> plugins;
    QStringList failedPluginNames;
    QStringList failedPluginReasons;
    QSet<QString> walkedPluginFolders;
    KySplashScreen* splash = nullptr;

    // The log. The buffer is locked because messages arrive from every thread.
    QString logPath;
    QString logBuffer;
    QMutex logMutex;
    // Runs since the buffer last went from empty to holding text; a timer is set to flush it.
    QElapsedTimer logAge;
    bool logFlushTimerSet = false;
    // Reads the pipe of the stop signals while a run can be ended by them.
    QSocketNotifier* stopNotifier = nullptr;
    bool stopping = false;

    bool initialised = false;
    bool firstFinish = true;
    int runState = KyAppStarting;
    // An exception ended the event loop.
    bool loopFailed = false;
    // quit() was asked before the event loop ran.
    bool quitRequested = false;
    // quit() has ended the run: the main window is not painted again.
    bool quitting = false;
    QString openFileName;
    // The command line as the system gave it: the toolkit's own list cannot name a file whose
    // name is not UTF-8.
    QList<QByteArray> nativeArguments;
    QString configFolder;
    bool safeOpenGL = false;
    int modifierState = 0;
    KyStyleRebuildEvent* pendingStyleRebuild = nullptr;
    QTranslator* translator = nullptr;
    // Owned, yet not deleted at exit: other objects may still use it then.
    KyAuthor* currentAuthor = nullptr;

    // Progress.
    KyProgressDlg* progressDlg = nullptr;
    bool progressEnabled = true;
    int progressDepth = 0;
    int progressOwner = 0;
    // Read by the renderer's threads while the GUI thread may set it.
    std::atomic<bool> progressCancelled{false};
    int progressCurrent = 0;
    int progressTotal = 0;
    QPointer<QWidget> focusWidget;
};

inline QString kyAppOutOfMemory()
{
    return QStringLiteral("Out of Memory");
}

template <class T, class... Args>
T* KyApp::make(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object)
        throw kyAppOutOfMemory();
    return object;
}

// The log line of an exception that ended a run.
QString kyAppUnhandledExceptionText(const QString& message);

// Makes a temporary folder of the core with its parents, unless the home folder is missing.
bool kyAppMakeTempFolder(const QString& home, const QString& folder);

// Installs the handler of hardware faults (invalid memory access, arithmetic faults, illegal
// instructions, bus errors).
void kyAppInstallFaultHandler();
// What the fault handler writes: the log file's path and the log text not yet written.
void kyAppSetFaultLogPath(const QString& path);
