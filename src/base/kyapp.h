#pragma once

#include "base/kycoreexport.h"
#include "base/kyguid.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

Q_MOC_INCLUDE("base/kyappsettingsmgr.h")
Q_MOC_INCLUDE("base/kyauthor.h")
Q_MOC_INCLUDE("base/kyplugin.h")
Q_MOC_INCLUDE("content/kycontentmgr.h")
Q_MOC_INCLUDE("fileio/kyexportmgr.h")
Q_MOC_INCLUDE("fileio/kyimportmgr.h")
Q_MOC_INCLUDE("fileio/kymultimediamgr.h")
Q_MOC_INCLUDE("fileio/kysavefiltermgr.h")
Q_MOC_INCLUDE("general/kyscript.h")
Q_MOC_INCLUDE("interface/kyhelpmgr.h")
Q_MOC_INCLUDE("interface/kymainwindow.h")
Q_MOC_INCLUDE("render/kyimagemgr.h")
Q_MOC_INCLUDE("render/kyrendermgr.h")
Q_MOC_INCLUDE("render/kyrenderoptions.h")
Q_MOC_INCLUDE("style/kystyle.h")
Q_MOC_INCLUDE(<QtWidgets/QScrollArea>)

class KyAppSettingsMgr;
class KyAuthor;
class KyClassFactory;
class KyContentMgr;
class KyExportMgr;
class KyHelpMgr;
class KyImageMgr;
class KyImportMgr;
class KyMainWindow;
class KyMultiMediaMgr;
class KyPlugin;
class KyProgressOptions;
class KyRenderMgr;
class KyRenderOptions;
class KySaveFilterMgr;
class KyScript;
class KyStyle;
class QScrollArea;

// The application object (global kyApp, the scripts' App): starts the system, owns the settings
// store and the managers, keeps the log and the progress state, and shuts everything down in
// order. Exactly one exists per process. The start-up program makes it with an interface and
// calls run; the bridge makes a slave core without interface and calls only init.
//
// Its slots are the scripts' interface to the application.
class KYCORE_EXPORT KyApp : public QApplication
{
    Q_OBJECT
    Q_PROPERTY(QString appName READ getAppName CONSTANT)
    Q_PROPERTY(int majorVersion READ getMajorVersion CONSTANT)
    Q_PROPERTY(int minorVersion READ getMinorVersion CONSTANT)
    Q_PROPERTY(int buildNumber READ getBuildNumber CONSTANT)
    Q_PROPERTY(uint version READ getVersion CONSTANT)
    Q_PROPERTY(QString versionString READ getVersionString CONSTANT)
    Q_PROPERTY(QString longVersionString READ getLongVersionString CONSTANT)

public:
    enum Platform { Windows = 0, MacOSX = 1, Linux = 2 };
    Q_ENUM(Platform)
    enum OperatingSystem {
        WindowsUnknown = 0,
        Windows95 = 1,
        Windows98 = 2,
        WindowsMe = 3,
        Windows2000 = 4,
        WindowsXP = 5,
        Windows2003 = 6,
        WindowsVista = 7,
        MacUnknown = 8,
        Mac10_0 = 9,
        Mac10_1 = 10,
        Mac10_2 = 11,
        Mac10_3 = 12,
        Mac10_4 = 13,
        LinuxOS = 14
    };
    Q_ENUM(OperatingSystem)

    // gui false makes a core without interface; slave marks a core that another program drives.
    KyApp(int& argc, char** argv, bool gui, bool slave);
    ~KyApp() override;

    // Starts the core; false when the start must end. A null folder keeps the configuration
    // script in the home folder. A second call does nothing.
    bool init(bool gui, const QString& configFolder);
    // Start-up, interface, event loop and closing; whether the run succeeded.
    bool run(bool gui);

    static QString getAppName();
    static unsigned char getMajorVersion();
    static unsigned char getMinorVersion();
    static unsigned short getBuildNumber();
    static unsigned int getVersion();
    static QString getVersionString();
    static QString getLongVersionString();

    // Text as an ECMAScript string literal, quotes included, for every name and path that is
    // written into a generated script.
    static QString scriptLiteral(const QString& text);

    // Override cursors nest: each set needs its clear.
    static void setBusyCursor();
    static void clearBusyCursor();

    // Total size and the space available to the user of the disk that holds path, in bytes.
    void getDiskSpace(const QString& path, quint64* total, quint64* available) const;

    // The core factory list: lookups return the first match in registration order, so a built-in
    // class is found before a plug-in class of the same name or identifier.
    static const KyClassFactory* findClassFactory(const QString& className);
    static const KyClassFactory* findClassFactory(const KyGUID& classId);
    static int getNumClassFactories();
    static const KyClassFactory* getClassFactory(int index);

    // Both at once; a bad index leaves them as they were.
    void getFailedPlugin(int index, QString& name, QString& reason) const;

    // May change the options' total (a negative one becomes 0).
    void startProgress(KyProgressOptions& options);

    // Counts the changes of the installed translations in this process, the start of each
    // application object counted as one, so that a text translated once can tell when it must be
    // translated again.
    static quint64 getLanguageChanges();

public slots:
    // The installed interface style (its interface colours and definition name are its slots);
    // null while another style is installed.
    KyStyle* getStyle() const;
    bool isStarting() const;
    bool isRunning() const;
    bool isClosing() const;
    bool isSlave() const;

    KyMainWindow* getInterface() const;
    KyImportMgr* getImportMgr() const;
    KyExportMgr* getExportMgr() const;
    KySaveFilterMgr* getSaveFilterMgr() const;
    KyContentMgr* getContentMgr() const;
    KyAppSettingsMgr* getAppSettingsMgr() const;
    KyImageMgr* getImageMgr() const;
    KyHelpMgr* getHelpMgr() const;
    KyRenderMgr* getRenderMgr() const;
    KyMultiMediaMgr* getMultiMediaMgr() const;
    KyRenderOptions* getRenderOptions() const;

    // The author record read at start-up, or null when there is none.
    KyAuthor* getCurrentAuthor() const;
    // Lets the user edit the author record in the setup wizard's author page and rewrites the
    // record when the wizard is accepted; true also when the user cancels. The flags are unused.
    bool editAuthorInformation(bool = false, bool = false, bool = false, bool = false);

    // The log: lines gather in a buffer that is written to log.txt in the home folder (as UTF-8)
    // when it holds more than 512 characters, at explicit flushes and at exit.
    void log(const QString& text);
    void debug(const QString& msg);
    void warning(const QString& msg);
    bool flushLogBuffer();
    // Shown in the open progress dialog, else for 5 seconds in the main window's status bar.
    void statusLine(const QString& text, bool writeToLog = true);

    void startProgress(const QString& info, int totalSteps, bool cancellable = false,
                       bool showTimeElapsed = false);
    void stepProgress(int numSteps = 1);
    void updateProgress(int step);
    void finishProgress();
    void pauseProgress();
    void resumeProgress();
    void cancelProgress();
    bool progressIsActive() const;
    bool progressIsCancelled() const;
    void enableProgress(bool enable);
    bool isProgressEnabled() const;
    QScrollArea* getProgressInfoWidget() const;

    // The plug-ins loaded, in load order, and the libraries that failed with their reasons.
    int getNumPlugins() const;
    KyPlugin* getPlugin(int index) const;
    int getNumFailedPlugins() const;
    QString getFailedPluginName(int index) const;
    QString getFailedPluginReason(int index) const;

    QString getHomePath() const;
    QString getShadersPath() const;
    QString getUtilitiesPath() const;
    QString getPluginsPath() const;
    QString getTempPath() const;
    QString getScriptsPath() const;
    QString getResourcesPath() const;
    QString getDocumentationPath() const;
    QString getTempFilename();
    QString getTempRenderFilename();
    QString getLoadSavePath() const;
    void setLoadSavePath(const QString& dir);

    int platform() const;
    int operatingSystem() const;
    QString operatingSystemString() const;
    int modifierKeyState() const;
    // Opens http, https and file addresses (a bare path is a file) with the desktop; any other
    // kind is refused.
    void showURL(const QString& url);

    QString getStyleDefinition() const;
    bool setStyleDefinition(const QString& name);
    QStringList getStyleDefinitionList() const;

    void setOpenFileName(const QString& filename);
    bool writeConfigScript(QString configScriptFilename = QString());
    void restoreDefaults();

    // Ends the event loop; asked before the loop runs (from a start-up script), it ends the loop as
    // soon as it starts.
    void quit();

signals:
    // Emitted while the configuration script is built; each receiver appends the lines that
    // restore its state, writing names and paths through scriptLiteral. The script is handed as a
    // pointer so that script functions connected to the signal receive it too; it is never null.
    void saveStateScript(KyScript* script);
    void starting();
    void setupWizardComplete();
    void tutorialsWizardCompleteHack();
    void closing();
    void styleChanged(KyStyle* style);
    void progressStarting(int totalSteps);
    void progressUpdate(int numSteps);
    void progressFinished();
    void progressCancelled();
    void debugMsg(const QString& msg);
    void warningMsg(const QString& msg);

protected:
    bool event(QEvent* event) override;
    bool notify(QObject* receiver, QEvent* event) override;

private slots:
    void clearFocusWidget();
    void styleNeedsUpdate();

private:
    bool createManagers();
    void createInterface();
    bool finishStartup(bool gui);
    void logStartup();
    void checkLogFileSize();
    void loadTranslator();
    void doUpdateCheck();
    void setStyle(KyStyle* style);
    void rebuildStyle();
    bool parseArguments();
    void doStartupScript();
    void restoreDefaultsInternal(bool copyStartupScript);
    void setHomePath(const QString& path);
    void emptyTempFolders();
    bool checkOpenGL();
    // Plug-ins: every "*.so" of a folder in name order, then its sub-folders.
    void loadPlugins(const QString& folder);
    bool loadPlugin(const QString& path);
    void recordFailedPlugin(const QString& path, const QString& reason);
    // Hands every registered factory to the manager of its base class.
    void assignClassFactories();
    void startPlugins();
    void shutdownPlugins();
    void logUnhandledException(const QString& message);
    // Appends a line; a line written through, or one that reports a failure, reaches the file at
    // once, the others within a second.
    void appendToLog(const QString& text, bool writeThrough = false);
    void setLogFlushTimer();
    // SIGTERM, SIGINT and SIGHUP end a run as the Exit command does, without its questions.
    void watchStopSignals();
    void unwatchStopSignals();
    void endOnStopSignal(int signal);
    // Makes one object of the start-up road; a failed allocation throws "Out of Memory".
    template <class T, class... Args>
    static T* make(Args&&... args);

    struct Private;
    Private* d;

    friend void kyMessageHandler(QtMsgType, const QMessageLogContext&, const QString&);
    friend struct KyAppFaultHandler;
};

KYCORE_EXPORT extern KyApp* kyApp;

// The toolkit's message handler, installed by the application object: debug and info messages
// become "DEBUG: " lines, warnings and critical messages "WARNING: " lines and fatal ones "FATAL: "
// lines; every message also goes to standard error, even before the application object exists.
KYCORE_EXPORT void kyMessageHandler(QtMsgType type, const QMessageLogContext& context,
                                    const QString& message);
