#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The test home as an installation: the renderer plug-in in "plugins", and the renderer library,
// its tools, display drivers, shaders and pages from the build tree's home.
class KyDelightPluginTest
{
public:
    static void installHome();
    // The same below another root, such as a program home of KyTestHome::makeProgramHome.
    static void installHome(const QString& root);
    static QString pluginPath();
    // The application log so far, line by line.
    static QStringList logLines();
};
