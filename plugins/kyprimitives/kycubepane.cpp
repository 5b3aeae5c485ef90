/*
 * Turns a size and a number of divisions into a cube mesh and its name. Fields are read by their
 * index in the list: 0 is the size, 1 the divisions.
 */
#include "kycubepane.h"

#include "kyprimitivedlg.h"
#include "kyprimitivemeshes.h"

KyCubePane::KyCubePane(KyPrimitiveDlg* parent)
    : KyPrimitivePane(parent)
{
    buildFields({
        {QT_TRANSLATE_NOOP("KyCubePane", "Size :"), "CubeSize", 1, "CubeUnits", 0},
        {QT_TRANSLATE_NOOP("KyCubePane", "Divisions :"), "CubeDivisions", 1},
    });
}

KyCubePane::~KyCubePane() = default;

bool KyCubePane::hasValidValues() const
{
    // The mesh limits are checked last, once the divisions are known to be at least 1.
    return length(0) > 0 && count(1) >= 1
           && KyPrimitiveMeshes::withinLimits(KyPrimitiveMeshes::cubeCounts(count(1)));
}

QString KyCubePane::buildMesh(KyPolyMesh* mesh, KyMap* uvs)
{
    if (!hasValidValues())
        return QString();
    storeFields();
    const float size = centimeters(0);
    const int divisions = count(1);
    KyPrimitiveMeshes::buildCube(mesh, uvs, size, divisions);
    // With 3 divisions the name ends in ")3".
    return QStringLiteral("pCube(%1)%2").arg(encodeDimension(size)).arg(divisions);
}
