#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Lays out the "plugins" folder of a home from the test libraries that CMake built.
class KyPluginTestSupport
{
public:
    // A built library: a file of the ordering home ("A.so", "b.so", "x/c.so") or of the library
    // folder ("old.so", "route.so" ...).
    static QString builtLibrary(const QString& name);
    // Copies the libraries into <home>/plugins, each under the relative path given after "=" or
    // under its own name ("route.so", "sub/z.so=A.so").
    static void install(const QString& home, const QStringList& libraries);
    static QString pluginsFolder(const QString& home);
    static QString readLog(const QString& home);
    static QStringList logLines(const QString& home);
};
