#include "kyprivatexserver.h"

#include <csignal>

#include <sys/prctl.h>

bool KyPrivateXServer::start(bool keyRepeat)
{
    // A test that crashes runs no destructor: the server goes with this process all the same,
    // instead of living on and holding a display.
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The server picks a free display itself and tells its number on the given descriptor.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          // Not started over when the last client leaves: it would
                                          // refuse the next test step's connection meanwhile.
                                          QStringLiteral("-noreset"), keyRepeat ? QStringLiteral("r") : QStringLiteral("-r")});
    if (!server.waitForStarted(10000))
        return false;
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000))
        number += server.readAllStandardOutput();
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok)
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
