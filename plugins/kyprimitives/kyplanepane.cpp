/*
 * Describes a square plane by a size and a division count, checks both, then builds the mesh and
 * returns a name that encodes them.
 */
#include "kyplanepane.h"

#include "kyprimitivedlg.h"
#include "kyprimitivemeshes.h"

KyPlanePane::KyPlanePane(KyPrimitiveDlg* parent)
    : KyPrimitivePane(parent)
{
    // Index 0 is the size and index 1 the divisions wherever fields are read below.
    buildFields({
        {QT_TRANSLATE_NOOP("KyPlanePane", "Size :"), "PlaneSize", 1, "PlaneUnits", 0},
        {QT_TRANSLATE_NOOP("KyPlanePane", "Divisions :"), "PlaneDivisions", 1},
    });
}

KyPlanePane::~KyPlanePane() = default;

bool KyPlanePane::hasValidValues() const
{
    // One division gives 4 vertices and 1 face.
    return length(0) > 0 && count(1) >= 1
           && KyPrimitiveMeshes::withinLimits(KyPrimitiveMeshes::planeCounts(count(1)));
}

QString KyPlanePane::buildMesh(KyPolyMesh* mesh, KyMap* uvs)
{
    if (!hasValidValues())
        return QString();
    storeFields();
    const float size = centimeters(0);
    const int divisions = count(1);
    KyPrimitiveMeshes::buildPlane(mesh, uvs, size, divisions);
    return QStringLiteral("pPlane(%1)%2").arg(encodeDimension(size)).arg(divisions);
}
