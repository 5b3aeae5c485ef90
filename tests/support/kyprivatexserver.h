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

    bool start();

private:
    QProcess server;
};
