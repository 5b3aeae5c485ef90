#pragma once

// What the tests that look at the screen of their own X server share.
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtGui/QImage>

// The whole screen as the X server holds it, through ImageMagick; kept in the home's "screens",
// which a failed run leaves behind.
inline QImage kyScreen(const QString& name)
{
    const QString file = KyTestHome::path() + QStringLiteral("/screens/") + name;
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/screens"));
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return QImage(file);
}

// The build's Poser importer in the test home's plug-ins, for a core started after it.
inline bool kyInstallPoserImporter()
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    return KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/kypz3importer.so"),
                                plugins + QStringLiteral("/kypz3importer.so"));
}
