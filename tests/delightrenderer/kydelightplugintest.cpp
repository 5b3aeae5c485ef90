/*
 * Lays out a test home like an installation by copying build tree folders and the plug-in into it,
 * and hands back the application log for tests to inspect.
 */
#include "kydelightplugintest.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include "kytreepaths.h"

namespace {

void kyCopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Without the Subdirectories flag the iterator stays in this one folder, so nested files are
    // not copied; a missing source folder just leaves the target empty.
    for (QDirIterator it(from, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        KyTestHome::copyFile(file, to + QLatin1Char('/') + QFileInfo(file).fileName());
    }
}

} // namespace

QString KyDelightPluginTest::pluginPath()
{
    return KyTestHome::path() + QStringLiteral("/plugins/kydelightrenderer.so");
}

void KyDelightPluginTest::installHome()
{
    installHome(KyTestHome::path());
}

void KyDelightPluginTest::installHome(const QString& home)
{
    const QString build = KyTestHome::buildHome();
    for (const char* folder : {"bin", "displays", "shaders", "docs"})
        kyCopyFolder(build + QLatin1Char('/') + QLatin1String(folder), home + QLatin1Char('/') + QLatin1String(folder));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    KyTestHome::copyFile(QString::fromUtf8(KY_DELIGHT_PLUGIN), home + QStringLiteral("/plugins/kydelightrenderer.so"));
}

QStringList KyDelightPluginTest::logLines()
{
    // Flushed first so that the lines read next include those still buffered; the application must
    // already exist.
    kyApp->flushLogBuffer();
    return KyAppTest::logLines();
}
