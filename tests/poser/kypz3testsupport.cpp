#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "base/kyfileiosettings.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

unsigned int KyPz3Probe::import(const QString& path)
{
    return readFile(path, KyFileIOSettings());
}

QString KyPz3Test::write(const QString& relativePath, const QByteArray& contents)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    KyTestHome::writeFile(path, contents);
    return path;
}

QString KyPz3Test::gzip(const QString& path, const QString& compressedName)
{
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + compressedName;
    QProcess process;
    process.setStandardOutputFile(target);
    process.start(QStringLiteral("gzip"), {QStringLiteral("-c"), path});
    process.waitForFinished(30000);
    return target;
}

QStringList KyPz3Test::logLines()
{
    if (kyApp)
        kyApp->flushLogBuffer();
    return KyAppTest::logLines();
}

QStringList KyPz3Test::logLinesContaining(const QString& text)
{
    QStringList found;
    for (const QString& line : logLines()) {
        // What a box showed is read from the message service's requests.
        if (line.contains(text) && !line.startsWith(QLatin1String("Message box ")))
            found.append(line);
    }
    return found;
}

int KyPz3Test::countRequests(int kind, const QString& caption)
{
    int count = 0;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (int(request.kind) == kind && request.caption == caption)
            ++count;
    }
    return count;
}

KyNode* KyPz3Test::addNode(KyNode* node, const QString& name)
{
    node->setObjectName(name);
    node->setLabel(name);
    kyScene->addNode(node);
    return node;
}
