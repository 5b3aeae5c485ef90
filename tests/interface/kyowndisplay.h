#pragma once

// The KavStudio program on an X server of a test's own: the server (with a window manager when
// asked), the tools that look at it, and the program's main window on it.
#include "kyprivatexserver.h"
#include "kyscreenreport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtGui/QImage>

namespace KyProgramScreen {

using KyScreenReport::waitUntil;

// An X server for one test, 1280 x 1024 unless the screen is given, optionally with openbox
// managing its windows.
class KyOwnDisplay
{
public:
    explicit KyOwnDisplay(bool windowManager, const QString& screen = QStringLiteral("1280x1024x24"))
    {
        const int number = KyPrivateXServer::startServer(m_server, screen, false);
        if (number >= 0)
            m_display = QStringLiteral(":%1").arg(number);
        if (!m_display.isEmpty() && windowManager) {
            m_manager.setProcessEnvironment(environment());
            m_manager.start(QStringLiteral("openbox"), {});
            m_manager.waitForStarted(5000);
            // Managed from the moment the manager names itself on the screen's root window.
            waitUntil(
                [&]() {
                    bool ran = false;
                    tool(QStringLiteral("wmctrl"), {QStringLiteral("-m")}, &ran);
                    return ran || m_manager.state() != QProcess::Running;
                },
                10000);
        }
    }
    ~KyOwnDisplay()
    {
        for (QProcess* process : {&m_manager, &m_server}) {
            if (process->state() == QProcess::Running) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(2000);
            }
        }
    }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.remove(QStringLiteral("XAUTHORITY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QString());
        return env;
    }
    // The standard output of a tool run on this display; empty when it failed.
    QString tool(const QString& program, const QStringList& arguments, bool* ran = nullptr) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        const bool ok = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (ran)
            *ran = ok;
        return ok ? QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() : QString();
    }
    // Asks the window manager to add or take away the maximised state, as its own title bar would.
    bool setMaximized(const QString& window, bool on) const
    {
        bool ran = false;
        tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), window, QStringLiteral("-b"),
                                       (on ? QStringLiteral("add") : QStringLiteral("remove")) +
                                           QStringLiteral(",maximized_vert,maximized_horz")},
             &ran);
        return ran;
    }
    // A screenshot of the whole screen, saved as the file given and read back.
    QImage screenshot(const QString& file) const
    {
        tool(QStringLiteral("import"), {QStringLiteral("-display"), m_display, QStringLiteral("-window"), QStringLiteral("root"), file});
        return QImage(file);
    }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

// The program's main window once it shows.
inline QString findMainWindow(const KyOwnDisplay& display, QProcess& program)
{
    QString window;
    waitUntil(
        [&]() {
            window = display
                         .tool(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), QString::number(program.processId()), QStringLiteral("--name"),
                                QStringLiteral("^KAV Studio 2")})
                         .section(QLatin1Char('\n'), 0, 0);
            return !window.isEmpty() || program.state() != QProcess::Running;
        },
        60000);
    return window;
}

inline bool endWithCtrlQ(const KyOwnDisplay& display, QProcess& program, const QString& window)
{
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    return ended;
}

// The visible windows of a process whose names match the pattern, as xdotool finds them.
inline QStringList processWindows(const KyOwnDisplay& display, qint64 pid, const QString& name)
{
    return display
        .tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), name})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace KyProgramScreen
