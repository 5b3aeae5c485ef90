#pragma once

#include <QtCore/QProcess>

// A virtual X server of this process, which becomes the display of everything started after it:
// for pointer and window tests that another test's window on the shared server would disturb.
class KyPrivateXServer
{
public:
    KyPrivateXServer() = default;
    KyPrivateXServer(const KyPrivateXServer&) = delete;
    KyPrivateXServer& operator=(const KyPrivateXServer&) = delete;
    ~KyPrivateXServer();

    // Without key repeat unless asked for: a test's key press and release are two tool steps, and a
    // loaded machine that holds the tool between them past the repeat delay would otherwise turn
    // one press into several (a shortcut that fires twice).
    bool start(bool keyRepeat = false);

    // Starts a virtual X server in the given process with this screen (GLX on, key repeat as
    // above), on a display it picks itself; the display's number, or -1 when it did not start.
    static int startServer(QProcess& server, const QString& screen, bool keyRepeat);

private:
    QProcess server;
};
