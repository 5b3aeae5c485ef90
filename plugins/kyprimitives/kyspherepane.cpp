/*
 * Offers the sphere's diameter, segments and sides and turns them into a mesh. The order of the
 * rows in the constructor sets the indices that the check and the build read, so the three must
 * change together.
 */
#include "kyspherepane.h"

#include "kyprimitivedlg.h"
#include "kyprimitivemeshes.h"

KySpherePane::KySpherePane(KyPrimitiveDlg* parent)
    : KyPrimitivePane(parent)
{
    buildFields({
        {QT_TRANSLATE_NOOP("KySpherePane", "Diameter :"), "SphereDiameter", 1, "SphereUnits", 0},
        {QT_TRANSLATE_NOOP("KySpherePane", "Segments :"), "SphereSegments", 12},
        {QT_TRANSLATE_NOOP("KySpherePane", "Sides :"), "SphereSides", 24},
    });
}

KySpherePane::~KySpherePane() = default;

bool KySpherePane::hasValidValues() const
{
    // Text that does not parse reads as 0 and fails here. The size limits are tested last, on
    // counts known to be at least 3.
    return length(0) > 0 && count(2) >= 3 && count(1) >= 3
           && KyPrimitiveMeshes::withinLimits(KyPrimitiveMeshes::sphereCounts(count(2), count(1)));
}

QString KySpherePane::buildMesh(KyPolyMesh* mesh, KyMap* uvs)
{
    if (!hasValidValues())
        return QString();
    storeFields();
    const float diameter = centimeters(0);
    const int segments = count(1);
    const int sides = count(2);
    KyPrimitiveMeshes::buildSphere(mesh, uvs, diameter, sides, segments);
    // Sides come before segments, as in the builder call: the default fields end the name in
    // "24_12".
    return QStringLiteral("pSphere(%1)%2_%3").arg(encodeDimension(diameter)).arg(sides).arg(segments);
}
