/*
 * Offers the torus's two diameters, segments and sides and turns them into a mesh. Row order in
 * the constructor fixes the indices used below: 0 major, 1 minor, 2 segments, 3 sides.
 */
#include "kytoruspane.h"

#include "kyprimitivedlg.h"
#include "kyprimitivemeshes.h"

KyTorusPane::KyTorusPane(KyPrimitiveDlg* parent)
    : KyPrimitivePane(parent)
{
    buildFields({
        {QT_TRANSLATE_NOOP("KyTorusPane", "Major Diameter :"), "TorusMajor", 1, "TorusMajUnits", 0},
        {QT_TRANSLATE_NOOP("KyTorusPane", "Minor Diameter :"), "TorusMinor", 30, "TorusMinUnits", 1},
        {QT_TRANSLATE_NOOP("KyTorusPane", "Segments :"), "TorusSegments", 24},
        {QT_TRANSLATE_NOOP("KyTorusPane", "Sides :"), "TorusSides", 12},
    });
}

KyTorusPane::~KyTorusPane() = default;

bool KyTorusPane::hasValidValues() const
{
    return length(0) > 0 && length(1) > 0 && count(3) >= 3 && count(2) >= 3
           && KyPrimitiveMeshes::withinLimits(KyPrimitiveMeshes::torusCounts(count(3), count(2)));
}

QString KyTorusPane::buildMesh(KyPolyMesh* mesh, KyMap* uvs)
{
    if (!hasValidValues())
        return QString();
    storeFields();
    // Each length goes through its own units box, so the defaults of 1 m and 30 cm arrive as 100
    // and 30.
    const float major = centimeters(0);
    const float minor = centimeters(1);
    const int segments = count(2);
    const int sides = count(3);
    KyPrimitiveMeshes::buildTorus(mesh, uvs, major, minor, sides, segments);
    // QString::arg fills the lowest-numbered marker left, so the gap at %2 does no harm: sides
    // land in %3 and segments in %4, "12_24" by default.
    return QStringLiteral("pTorus(%1)%3_%4").arg(encodeDimensions(major, minor)).arg(sides).arg(segments);
}
