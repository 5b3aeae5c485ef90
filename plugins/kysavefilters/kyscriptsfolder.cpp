/*
 * Resolves a script name against the scripts folder and gives an empty path when the name is
 * refused.
 */
#include "kyscriptsfolder.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QString kyScriptInScriptsFolder(const QString& name)
{
    // A leading backslash needs its own test, since isAbsolutePath accepts it as relative on some
    // platforms.
    if (!kyApp || name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')))
        return QString();
    const QString folder = kyApp->getScriptsPath();
    const QString path = folder + QLatin1Char('/') + name;
    if (!KyFileIO::isInsideFolder(path, folder, true) || !QFileInfo(path).isFile())
        return QString();
    return path;
}
