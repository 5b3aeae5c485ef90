#pragma once

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdlib>

// The start of a sanitized program that runs the application with its interface: the GL driver
// without its code generator, whose registration the slow unwinder cannot walk, and the program's
// folder laid out as an installation, with the extra folders given. Returns that folder.
inline QString kySanitizedHome(const char* argv0, const QStringList& extraFolders = {})
{
    setenv("GALLIUM_DRIVER", "softpipe", 1);
    setenv("DRAW_USE_LLVM", "0", 1);
    const QString home = QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
    QStringList folders{QStringLiteral("plugins"), QStringLiteral("temp/render"), QStringLiteral("shaders"),
                        QStringLiteral("bin"),     QStringLiteral("scripts"),     QStringLiteral("resources/language"),
                        QStringLiteral("resources/style"), QStringLiteral("docs"), QStringLiteral("style"),
                        QStringLiteral("content"), QStringLiteral("displays")};
    folders += extraFolders;
    for (const QString& folder : std::as_const(folders))
        QDir(home).mkpath(folder);
    return home;
}
