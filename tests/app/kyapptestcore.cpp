/*
 * Makes a KyApp in the test process, lets a test body act on it, and reads back what it left in
 * its log, settings and dialogs. The core keeps the argument strings alive beside the application
 * and hooks the body to setupWizardComplete, so the body runs inside run(). There waitFor() turns
 * the event loop by hand, which also keeps the polling timer of whenModal() going.
 * runOnPrivateDisplay() joins these parts, and its order matters: server, platform variable, then
 * core, as Qt picks its platform when the application is made.
 */
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "base/kyopenfileevent.h"
#include "content/kycontentmgr.h"
#include "interface/kyaboutpluginsdlg.h"
#include "kytesthome.h"
#include "kyprivatexserver.h"
#include "kytestprogram.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

KyAppTestCore::KyAppTestCore(const QStringList& arguments, bool gui, bool slave) : m_gui(gui)
{
    m_arguments.push_back(QFile::encodeName(KyTestHome::path() + QStringLiteral("/test_program")));
    for (const QString& argument : arguments)
        m_arguments.push_back(argument.toLocal8Bit());
    // Taken only once the list is complete: m_argv points into the bytes that m_arguments owns, so
    // the list must stay unchanged while the application lives.
    for (QByteArray& argument : m_arguments)
        m_argv.push_back(argument.data());
    // The closing null is not counted: two arguments give an m_argc of 3 and four entries in
    // m_argv.
    m_argv.push_back(nullptr);
    m_argc = int(m_arguments.size());
    m_app = std::make_unique<KyApp>(m_argc, m_argv.data(), gui, slave);
}

KyAppTestCore::~KyAppTestCore()
{
    destroy();
}

bool KyAppTestCore::init()
{
    return m_app->init(m_gui, QString());
}

bool KyAppTestCore::run(const std::function<void()>& body, bool keepRunning)
{
    KyApp* app = m_app.get();
    // Must be connected before run(), which emits the signal on its way and returns only after the
    // loop has ended.
    QObject::connect(app, &KyApp::setupWizardComplete, app, [app, body, keepRunning]() {
        body();
        if (!keepRunning)
            app->quit();
    });
    return app->run(m_gui);
}

void KyAppTestCore::destroy()
{
    m_app.reset();
}

QStringList KyAppSignalRecorder::take()
{
    QStringList result = seen;
    seen.clear();
    return result;
}

bool KyAppOpenFileSpy::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Type(KyOpenFileEvent::Type) && kyApp && receiver == kyApp->getContentMgr()) {
        auto* open = static_cast<KyOpenFileEvent*>(event);
        received << open->getFilename() + (open->isMerge() ? QStringLiteral(" merge") : QStringLiteral(" new"));
    }
    // The event goes on to the content manager, which still opens the file.
    return false;
}

QString KyAppTest::home()
{
    return KyTestHome::path();
}

QString KyAppTest::logPath()
{
    return home() + QStringLiteral("/log.txt");
}

QString KyAppTest::slaveTempPath(const QString& home)
{
    return home + QStringLiteral("/temp/bridge-%1").arg(QCoreApplication::applicationPid());
}

QString KyAppTest::readLog()
{
    return QString::fromUtf8(KyTestHome::readFile(logPath()));
}

QStringList KyAppTest::logLines()
{
    return KyTestProgram::lines(readLog());
}

qsizetype KyAppTest::findLine(const QStringList& lines, const QString& line, qsizetype from)
{
    // A negative from counts as 0; one past the end skips the loop and gives -1.
    for (qsizetype i = qMax<qsizetype>(0, from); i < lines.size(); ++i) {
        if (lines.at(i) == line)
            return i;
    }
    return -1;
}

bool KyAppTest::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void KyAppTest::writeSettings(const QStringList& entries)
{
    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    for (const QString& entry : entries) {
        // Only the first equals sign splits: "a/b=c=d" stores "c=d" under "a/b".
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        settings.setValue(entry.left(eq), entry.mid(eq + 1));
    }
    settings.sync();
}

QStringList KyAppTest::readSettingsWithPython()
{
    // The raw parser leaves percent signs alone, and optionxform = str keeps the case of the keys,
    // which configparser would otherwise lower.
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "p = configparser.RawConfigParser()\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1])\n"
        "for s in p.sections():\n"
        "    for k, v in p.items(s):\n"
        "        print(s + '/' + k + '=' + v)\n");
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, KyTestHome::settingsFile()}, {},
        30000);
    QStringList lines = KyTestProgram::lines(run.standardOutput);
    lines.sort();
    return lines;
}

void KyAppTest::whenModal(const std::function<void(QWidget*)>& action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before action runs: action may turn an event loop itself, and the timer
            // would then call it a second time. The timer is inside its own signal here, hence
            // deleteLater().
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

QAbstractButton* KyAppTest::findButton(const QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

KyAppWritesFail::KyAppWritesFail(unsigned long size)
{
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldLimit = limit.rlim_cur;
    // Only the soft limit drops. The hard one stays, so the destructor may raise the soft limit
    // again without privileges.
    limit.rlim_cur = size;
    setrlimit(RLIMIT_FSIZE, &limit);
}

KyAppWritesFail::~KyAppWritesFail()
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldLimit;
    // The limit goes back before the handler, so no write can meet the low limit with the signal
    // active again.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

QByteArray KyAppTest::minimalStyleDefinition()
{
    // The explicit length keeps the zero bytes; without it the array would end after "KYSD", at 4
    // bytes instead of 12.
    return QByteArray("KYSD\x00\x00\x00\x04\x01\x05\x00\x00", 12);
}

QString KyAppTest::pluginListing(const QString& name)
{
    QWidget parent;
    KyAboutPluginsDlg dialog(&parent);
    auto* list = dialog.findChild<QTreeWidget*>();
    auto* info = dialog.findChild<QTextBrowser*>(QStringLiteral("InstalledPluginsInfo"));
    if (!list || !info)
        return QString();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(2) == name) {
            // The pane is read right after this without an event loop turn, so it relies on the
            // dialog filling it during the selection.
            list->setCurrentItem(list->topLevelItem(i));
            return info->toPlainText();
        }
    }
    return QString();
}

bool KyAppTest::runOnPrivateDisplay(const std::function<void()>& body)
{
    // Declared before the core, so it is destroyed after it and the application shuts down while
    // its server still runs.
    KyPrivateXServer display;
    if (!display.start()) {
        ADD_FAILURE() << "the private X server did not start";
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    bool ran = false;
    KyAppTestCore core({}, true, false);
    const bool run = core.run([&]() {
        ran = true;
        if (!kyApp->getInterface())
            ADD_FAILURE() << "no main window";
        else
            body();
    });
    EXPECT_TRUE(run);
    EXPECT_TRUE(ran);
    return run && ran;
}
