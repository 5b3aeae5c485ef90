#pragma once

#include <QtCore/QString>

// The path of a script named by a scene or a script, which may only name a file inside the
// scripts folder: an absolute name, or one that climbs out of the folder, gives an empty path, as
// does a name of no file.
QString kyScriptInScriptsFolder(const QString& name);
