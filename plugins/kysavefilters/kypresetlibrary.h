#pragma once

#include <QtCore/QString>

// The script libraries compiled into the plug-in, with which every preset begins; each text stops
// inside a function that the filter's generated code completes.
class KyPresetLibrary
{
public:
    // Exact, case-sensitive; a null string for a name the table does not hold.
    static QString find(const QString& name);
    // The names in table order (sorted).
    static QStringList names();
};
