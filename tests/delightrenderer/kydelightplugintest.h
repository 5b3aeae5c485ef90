#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringList>

// The test home as an installation: the renderer plug-in in "plugins", and the renderer library,
// its tools, display drivers, shaders and pages from the build tree's home.
class KyDelightPluginTest
{
public:
    static void installHome();
    static QString pluginPath();
    // The application log so far, line by line.
    static QStringList logLines();
};
