/*
 * Fills a test home's plugins folder with copies of built libraries and reads back the log.txt
 * kept in that home.
 */
#include "kyplugintestsupport.h"

#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include "kytreepaths.h"

QString KyPluginTestSupport::builtLibrary(const QString& name)
{
    // The ordering home wins when both places hold the name; the fallback path is returned without
    // an existence test.
    const QString inHome = QString::fromUtf8(KY_TEST_PLUGIN_HOME) + QStringLiteral("/plugins/") + name;
    if (QFileInfo::exists(inHome))
        return inHome;
    return QString::fromUtf8(KY_TEST_PLUGIN_LIBRARY) + QStringLiteral("/") + name;
}

QString KyPluginTestSupport::pluginsFolder(const QString& home)
{
    return home + QStringLiteral("/plugins");
}

void KyPluginTestSupport::install(const QString& home, const QStringList& libraries)
{
    for (const QString& entry : libraries) {
        // Only the first equals sign splits: "sub/z.so=A.so" gives eq 8, target "sub/z.so", source
        // "A.so".
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString target = eq < 0 ? entry : entry.left(eq);
        const QString source = eq < 0 ? entry : entry.mid(eq + 1);
        const QString to = pluginsFolder(home) + QLatin1Char('/') + target;
        // A target may name a subfolder, so its parent path is created before the copy.
        QDir().mkpath(QFileInfo(to).absolutePath());
        KyTestHome::copyFile(builtLibrary(source), to);
    }
}

QString KyPluginTestSupport::readLog(const QString& home)
{
    // Latin-1 maps each byte to one character, so no byte is rejected.
    return QString::fromLatin1(KyTestHome::readFile(home + QStringLiteral("/log.txt")));
}

QStringList KyPluginTestSupport::logLines(const QString& home)
{
    return KyTestProgram::lines(readLog(home));
}
