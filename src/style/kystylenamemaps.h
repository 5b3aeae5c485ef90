#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// The vocabulary shared by style sources, compiled style files and the style: each pixel metric,
// style hint, primitive, style pixmap and text style has a name (in sources), a value (what the
// style and every widget pass around) and a one-byte file id (in compiled files). The rows keep
// their order, which is the order a compiled file is written in; a row with a null name ends a
// table.
struct st_KyStyleNameMap
{
    const char* name;
    unsigned int value;
    unsigned int fileId;
};

using st_KyStylePixelMetricMap = st_KyStyleNameMap;
using st_KyStyleHintMap = st_KyStyleNameMap;
using st_KyStylePrimitiveMap = st_KyStyleNameMap;
using st_KyStylePixmapMap = st_KyStyleNameMap;
using st_KyStyleTextStyleMap = st_KyStyleNameMap;

KYCORE_EXPORT extern const st_KyStylePixelMetricMap* const g_pixelMetricMap;
KYCORE_EXPORT extern const st_KyStyleHintMap* const g_styleHintMap;
KYCORE_EXPORT extern const st_KyStylePrimitiveMap* const g_primitiveMap;
KYCORE_EXPORT extern const st_KyStylePixmapMap* const g_pixmapMap;
KYCORE_EXPORT extern const st_KyStyleTextStyleMap* const g_textStyleMap;

// Look-ups in the tables, exact and case-sensitive, and the small tables of palette roles, style
// flags and icon state flags. The toolkit's own identifiers of today reach the rows of the older
// toolkit names through one mapping, by the successor of each name.
class KYCORE_EXPORT KyStyleNameMaps
{
public:
    enum Table { PixelMetrics, StyleHints, Primitives, Pixmaps, TextStyles };

    // The number of rows of a table.
    static int rowCount(Table table);
    // Row i of a table (null past the end), as name, value and file id.
    static const char* rowName(Table table, int row);
    static unsigned int rowValue(Table table, int row);
    static unsigned int rowFileId(Table table, int row);
    // The row of a name, a value or a file id; -1 when there is none.
    static int findName(Table table, const QString& name);
    static int findValue(Table table, unsigned int value);
    static int findFileId(Table table, unsigned int fileId);

    // The palette role of a name ("Foreground" 0 to "LinkVisited" 15); -1 for any other name.
    static int paletteRole(const QString& name);
    static QString paletteRoleName(int role);
    // The bit of a style flag ("Enabled" 0x1 ... "Minor" 0x200000) or of an icon state flag
    // ("Disabled" 0x1, "Active" 0x2, "On" 0x4); "Default" is 0; -1 for a name that is none.
    static long long styleFlag(const QString& name);
    static long long stateFlag(const QString& name);

    // The value of the row that a toolkit identifier of today stands for; -1 when it has none,
    // and the base style answers for it.
    static int toolkitPixelMetric(int qtMetric);
    static int toolkitStyleHint(int qtHint);
    static int toolkitPrimitive(int qtPrimitive);
    // Control elements that took the place of primitives of the older toolkit (the scroll bar's
    // parts, the rubber band) give those primitives.
    static int toolkitControlPrimitive(int qtControl);
    static int toolkitPixmap(int qtPixmap);
};
