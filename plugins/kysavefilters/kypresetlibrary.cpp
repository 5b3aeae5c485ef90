#include "kypresetlibrary.h"

#include <QtCore/QStringList>

extern const char kyPoseFilterFunctions[];

namespace {

struct KyPresetLibraryEntry
{
    const char* name;
    const char* text;
};

// Sorted by name, ended by a null name.
const KyPresetLibraryEntry kyPresetLibraries[] = {
    {"posefilterfunctions", kyPoseFilterFunctions},
    {nullptr, nullptr},
};

} // namespace

QString KyPresetLibrary::find(const QString& name)
{
    for (const KyPresetLibraryEntry* entry = kyPresetLibraries; entry->name; ++entry) {
        if (name == QLatin1String(entry->name)) {
            // The texts keep their CR LF line ends in the preset, as the generated code does not.
            QString text = QString::fromLatin1(entry->text);
            text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            return text;
        }
    }
    return QString();
}

QStringList KyPresetLibrary::names()
{
    QStringList list;
    for (const KyPresetLibraryEntry* entry = kyPresetLibraries; entry->name; ++entry)
        list << QString::fromLatin1(entry->name);
    return list;
}
