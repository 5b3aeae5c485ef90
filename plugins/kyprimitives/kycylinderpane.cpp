/*
 * Describes a cylinder by four fields and builds its mesh from them. The same check guards the
 * dialog's request and the build itself, and the returned name encodes the dimensions and counts
 * used.
 */
#include "kycylinderpane.h"

#include "kyprimitivedlg.h"
#include "kyprimitivemeshes.h"

KyCylinderPane::KyCylinderPane(KyPrimitiveDlg* parent)
    : KyPrimitivePane(parent)
{
    // A field's place in this list is the index used below: 0 height, 1 diameter, 2 segments, 3
    // sides.
    buildFields({
        {QT_TRANSLATE_NOOP("KyCylinderPane", "Height :"), "CylHeight", 1, "CylHUnits", 0},
        {QT_TRANSLATE_NOOP("KyCylinderPane", "Diameter :"), "CylDiameter", 1, "CylDUnits", 0},
        {QT_TRANSLATE_NOOP("KyCylinderPane", "Segments :"), "CylSegments", 1},
        {QT_TRANSLATE_NOOP("KyCylinderPane", "Sides :"), "CylSides", 12},
    });
}

KyCylinderPane::~KyCylinderPane() = default;

bool KyCylinderPane::hasValidValues() const
{
    // Sides go first here: 12 sides and 1 segment make 50 vertices, 52 UVs and 36 faces.
    return length(0) > 0 && length(1) > 0 && count(3) >= 3 && count(2) >= 1
           && KyPrimitiveMeshes::withinLimits(KyPrimitiveMeshes::cylinderCounts(count(3), count(2)));
}

QString KyCylinderPane::buildMesh(KyPolyMesh* mesh, KyMap* uvs)
{
    if (!hasValidValues())
        return QString();
    storeFields();
    const float height = centimeters(0);
    const float diameter = centimeters(1);
    const int segments = count(2);
    const int sides = count(3);
    KyPrimitiveMeshes::buildCylinder(mesh, uvs, height, diameter, sides, segments);
    return QStringLiteral("pCylinder(%1)%2_%3").arg(encodeDimensions(height, diameter)).arg(sides).arg(segments);
}
