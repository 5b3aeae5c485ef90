#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class KyApp;
class QAbstractButton;
class QWidget;

// An application object made in the test process, with the test program as its program and the
// test's home folder as its home. By default a slave core without interface, as the bridge
// makes it.
class KyAppTestCore
{
public:
    explicit KyAppTestCore(const QStringList& arguments = {}, bool gui = false, bool slave = true);
    ~KyAppTestCore();
    KyAppTestCore(const KyAppTestCore&) = delete;
    KyAppTestCore& operator=(const KyAppTestCore&) = delete;

    KyApp& app() { return *m_app; }
    KyApp* operator->() { return m_app.get(); }
    // init with the home folder as the configuration folder.
    bool init();
    // Runs the application; body runs once the run state is running, before the event loop turns.
    // The loop ends when body returns unless keepRunning is set (then something must quit it).
    bool run(const std::function<void()>& body, bool keepRunning = false);
    // Destroys the application object (its shutdown sequence runs).
    void destroy();

private:
    int m_argc = 0;
    std::vector<QByteArray> m_arguments;
    std::vector<char*> m_argv;
    bool m_gui;
    std::unique_ptr<KyApp> m_app;
};

// Signals written down as text, in order, by handlers connected with context(); destroying the
// recorder disconnects them, also when the sender lives on.
class KyAppSignalRecorder
{
public:
    QObject* context() { return &m_context; }
    // What came since the last call.
    QStringList take();

    QStringList seen;

private:
    QObject m_context;
};

// Makes every write of this process fail while it lives (files still open): even root cannot get
// past it. With a size, files may grow to that many bytes first, as on a disk that fills up.
class KyAppWritesFail
{
public:
    explicit KyAppWritesFail(unsigned long size = 0);
    ~KyAppWritesFail();
    KyAppWritesFail(const KyAppWritesFail&) = delete;
    KyAppWritesFail& operator=(const KyAppWritesFail&) = delete;

private:
    unsigned long m_oldLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// Records the open-file events that reach the content manager, as "file merge" or "file new".
class KyAppOpenFileSpy : public QObject
{
public:
    QStringList received;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};

// Helpers on the files of the test's home folder.
namespace KyAppTest {
QString home();
QString logPath();
// The folder of a slave core's own temporary and render files: "temp/bridge-<process id>".
QString slaveTempPath(const QString& home);
QString readLog();
QStringList logLines();
// Index of the first log line equal to line at or after from; -1 when there is none.
qsizetype findLine(const QStringList& lines, const QString& line, qsizetype from = 0);
// Runs action on the next modal widget shown (a dialog's exec() that a test drives).
void whenModal(const std::function<void(QWidget*)>& action);
// The first button inside window with that text; null when there is none.
QAbstractButton* findButton(const QWidget* window, const QString& text);
// Lets posted events through until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);
// Writes an INI settings file for the next application object: each entry "group/key=value".
void writeSettings(const QStringList& entries);
// Reads the settings file back with python3's configparser: "section/key=value" lines, sorted.
QStringList readSettingsWithPython();
// The least compiled style definition, which loads: the outer block "KYSD" and the version.
QByteArray minimalStyleDefinition();
// What the About Plug-ins dialog shows of the loaded plug-in of that name, selected in its list:
// the information pane's text as a reader sees it; empty when the list has no such plug-in.
QString pluginListing(const QString& name);
// Starts an X server of this test's own, then a core with its main window on it, and runs body
// once the core runs (the test's real pointer and keys then reach no other test's windows).
// False, with a test failure, when the server or the core did not start or body did not run.
bool runOnPrivateDisplay(const std::function<void()>& body);
} // namespace KyAppTest
