#include "kyprivatexserver.h"

#include <csignal>

#include <sys/prctl.h>

int KyPrivateXServer::startServer(QProcess& server, const QString& screen, bool keyRepeat)
{
    // A test that crashes runs no destructor: the server goes with this process all the same,
    // instead of living on and holding a display.
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The server picks a free display itself and tells its number on the given descriptor: two
    // tests that looked for a free number at once could otherwise both take the same one.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), screen, QStringLiteral("+extension"), QStringLiteral("GLX"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          // Not started over when the last client leaves: it would
                                          // refuse the next test step's connection meanwhile.
                                          QStringLiteral("-noreset"), keyRepeat ? QStringLiteral("r") : QStringLiteral("-r")});
    if (!server.waitForStarted(10000))
        return -1;
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000))
        number += server.readAllStandardOutput();
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    return ok && server.state() == QProcess::Running ? display : -1;
}

bool KyPrivateXServer::start(bool keyRepeat)
{
    const int display = startServer(server, QStringLiteral("1280x1024x24"), keyRepeat);
    if (display < 0)
        return false;
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    qunsetenv("XAUTHORITY");
    return true;
}

KyPrivateXServer::~KyPrivateXServer()
{
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    if (!server.waitForFinished(10000))
        server.kill();
    server.waitForFinished(5000);
}
