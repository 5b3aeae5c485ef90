#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The functions a shared library defines in its dynamic symbol table, as nm lists them, sorted;
// empty when nm cannot read the file.
QStringList kyExportedFunctions(const QString& library);
