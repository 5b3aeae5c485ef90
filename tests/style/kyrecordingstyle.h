#pragma once

#include "style/kystyle.h"
#include "style/kystylenamemaps.h"
#include "style/kystyletemprecords.h"
#include "style/kystylexmldefinition.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <utility>

// The shipped definition, noting each value asked of its tables once it has loaded (the reader
// fills the tables through the same look-ups).
class KyRecordingStyle : public KyStyle
{
public:
    KyRecordingStyle()
        : KyStyle(nullptr)
    {
    }

    unsigned int load(const QString& name)
    {
        const unsigned int code = loadStyleDefinition(name);
        m_armed = code == 0;
        return code;
    }

    QSet<std::pair<int, unsigned int>> asked;

protected:
    void noteAsked(int table, unsigned int value) const override
    {
        if (m_armed)
            const_cast<KyRecordingStyle*>(this)->asked.insert({table, value});
    }

private:
    bool m_armed = false;
};

// Whether the source gives the value of a table an entry.
inline bool kyDefines(const KyStyleXMLDefinition& records, int table, unsigned int value)
{
    switch (table) {
    case KyStyleNameMaps::PixelMetrics:
        return records.getPixelMetric(value) != -1;
    case KyStyleNameMaps::StyleHints:
        return records.getStyleHint(value) != -1;
    case KyStyleNameMaps::Primitives: {
        const KyStylePrimitiveTemp* primitive = records.getPrimitive(value);
        return primitive && primitive->getNumDrawLists() > 0;
    }
    case KyStyleNameMaps::Pixmaps: {
        const KyStylePixmapTemp* pixmap = records.getStylePixmap(value);
        return pixmap && pixmap->getNumPixmaps() > 0;
    }
    case KyStyleNameMaps::TextStyles: {
        const KyTextStyleTemp* style = records.getTextStyle(value);
        return style && style->getNumStyles() > 0;
    }
    default:
        return false;
    }
}

// The names of the asked values that the source at path leaves without an entry, as
// "<table>:<name>"; values without a name are nobody's to define.
inline QStringList kyUndefinedAsked(const QSet<std::pair<int, unsigned int>>& asked, const QString& path)
{
    KyStyleXMLDefinition records;
    if (records.parse(path) != 0)
        return {QStringLiteral("unreadable ") + path};
    QStringList missing;
    for (const auto& [table, value] : asked) {
        const int row = KyStyleNameMaps::findValue(KyStyleNameMaps::Table(table), value);
        if (row >= 0 && !kyDefines(records, table, value))
            missing << QStringLiteral("%1:%2").arg(table).arg(
                QString::fromLatin1(KyStyleNameMaps::rowName(KyStyleNameMaps::Table(table), row)));
    }
    missing.sort();
    return missing;
}
