#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>

// Stored bone maps: named lists of joint-to-bone entries in the settings group the import and
// the export share, so a map saved on one side loads on the other. Every operation runs the map
// picker first and works on the current map name it leaves.
class CBvhBoneMaps
{
public:
    // The stored names in order, up to the first empty piece of "Maps".
    static QStringList storedNames();
    // The entries of a map's data, "joint=bone;" each, up to the first empty one.
    static QList<std::pair<QString, QString>> parseEntries(const QString& data);

    // The import dialog's mapping and the export dialog's names, under a name the user picks.
    static void saveImportMap();
    static void saveExportMap();
    static void loadImportMap();
    static void loadExportMap();
    // Removes the map after asking; false when the user said No.
    static bool deleteMap(const QString& name);

    // A name that can stand in a settings key and in the list of names.
    static bool isValidMapName(const QString& name);

private:
    static void save(const QString& data);
    // Runs the picker; false when it was cancelled (the current name is put back) or left no name.
    static bool pick(bool saveMode);
    // The data of the map picked in load mode; empty when none was picked or stored.
    static QString pickedMapData();
};
