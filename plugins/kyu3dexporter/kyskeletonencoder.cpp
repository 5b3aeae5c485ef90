/*
 * Writes a figure by preparing an export mesh from its skeleton and handing the resulting shape
 * and geometry to the common model encoder.
 */
#include "kyskeletonencoder.h"

#include "kyexportmesh.h"
#include "kyu3dencoders.h"

#include "elements/kyskeleton.h"

#include <memory>

KySkeletonEncoder::KySkeletonEncoder(KySkeleton* skeleton)
    : KyNodeEncoder(skeleton)
    , m_skeleton(skeleton)
{
}

unsigned int KySkeletonEncoder::encode(KyU3DOutFile& file)
{
    // The deleter calls release() rather than delete, and runs on the early return as well.
    const std::unique_ptr<KyExportMesh, void (*)(KyExportMesh*)> prepared(new KyExportMesh,
                                                                          [](KyExportMesh* m) { m->release(); });
    prepared->prepareFigure(m_skeleton, true, true, -1, -1);
    KyShape* shape = prepared->getShape();
    KyGeometry* geometry = prepared->getGeometry();
    if (!shape || !geometry)
        return 0;
    return KyU3DEncoders::encodeModel(file, geometry, shape, m_skeleton->objectName());
}
