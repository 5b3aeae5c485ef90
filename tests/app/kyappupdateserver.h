#pragma once

// The python3 stand-in for the maker's web services (tests/app/kyupdateserver.py) on 127.0.0.1 at
// a free port, for one test: it answers as its mode says and logs every request.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>

class KyAppUpdateServer
{
public:
    explicit KyAppUpdateServer(const QString& mode)
    {
        const QString dir = KyAppTest::home() + QStringLiteral("/server");
        QDir().mkpath(dir);
        m_portFile = dir + QStringLiteral("/port");
        m_logFile = dir + QStringLiteral("/requests");
        // A server of an earlier case must not lend its port or its requests to this one.
        QFile::remove(m_portFile);
        QFile::remove(m_logFile);
        QFile::remove(m_logFile + QStringLiteral(".connections"));
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {KyTestHome::sourceDir() + QStringLiteral("/tests/app/kyupdateserver.py"), mode, m_portFile,
                         m_logFile});
        KyAppTest::waitFor([this]() { return QFileInfo::exists(m_portFile); });
        m_port = KyTestHome::readFile(m_portFile).toInt();
    }
    ~KyAppUpdateServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }

    QList<QJsonObject> requests() const
    {
        QList<QJsonObject> result;
        for (const QByteArray& line : KyTestHome::readFile(m_logFile).split('\n')) {
            if (!line.isEmpty())
                result << QJsonDocument::fromJson(line).object();
        }
        return result;
    }

    // The exact bytes of each request as they reached the server: line, headers and body.
    QList<QByteArray> rawRequests() const
    {
        QList<QByteArray> result;
        for (const QJsonObject& request : requests())
            result << request.value(QStringLiteral("raw")).toString().toLatin1();
        return result;
    }

    // How many connections the server took, also those that sent no request.
    int connections() const
    {
        return int(KyTestHome::readFile(m_logFile + QStringLiteral(".connections")).count('\n'));
    }

private:
    QProcess m_process;
    QString m_portFile;
    QString m_logFile;
    int m_port = 0;
};
