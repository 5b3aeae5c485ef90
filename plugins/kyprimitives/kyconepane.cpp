/*
 * Turns four fields into a cone mesh and a name that records its measures. Fields are read by
 * their index in the list built here: 0 height, 1 diameter, 2 segments, 3 sides.
 */
#include "kyconepane.h"

#include "kyprimitivedlg.h"
#include "kyprimitivemeshes.h"

KyConePane::KyConePane(KyPrimitiveDlg* parent)
    : KyPrimitivePane(parent)
{
    buildFields({
        {QT_TRANSLATE_NOOP("KyConePane", "Height :"), "ConeHeight", 1, "ConeHUnits", 0},
        {QT_TRANSLATE_NOOP("KyConePane", "Diameter :"), "ConeDiameter", 1, "ConeDUnits", 0},
        {QT_TRANSLATE_NOOP("KyConePane", "Segments :"), "ConeSegments", 1},
        {QT_TRANSLATE_NOOP("KyConePane", "Sides :"), "ConeSides", 12},
    });
}

KyConePane::~KyConePane() = default;

bool KyConePane::hasValidValues() const
{
    // A cone of diameter 0 is a line, and allowed.
    return length(0) > 0 && count(3) >= 3 && count(2) >= 1
           && KyPrimitiveMeshes::withinLimits(KyPrimitiveMeshes::coneCounts(count(3), count(2)));
}

QString KyConePane::buildMesh(KyPolyMesh* mesh, KyMap* uvs)
{
    // Invalid input ends with an empty name before anything is stored or built.
    if (!hasValidValues())
        return QString();
    storeFields();
    const float height = centimeters(0);
    const float diameter = centimeters(1);
    const int segments = count(2);
    const int sides = count(3);
    KyPrimitiveMeshes::buildCone(mesh, uvs, height, diameter, sides, segments);
    // With 12 sides and 1 segment the name ends in ")12_1".
    return QStringLiteral("pCone(%1)%3_%4").arg(encodeDimensions(height, diameter)).arg(sides).arg(segments);
}
