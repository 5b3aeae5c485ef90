/*
 * Routes a scene node to the code that writes it and returns that code's result, where 0 also
 * covers nodes that add nothing. The default encoder works on a node's object, while skeletons
 * have a subclass that overrides encode.
 */
#include "kynodeencoder.h"

#include "kyskeletonencoder.h"
#include "kyu3dencoders.h"
#include "kyu3doutfile.h"

#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "shapes/kyvertexmesh.h"

KyNodeEncoder::KyNodeEncoder(KyNode* node)
    : m_node(node)
{
}

KyNodeEncoder::~KyNodeEncoder() = default;

unsigned int KyNodeEncoder::encode(KyU3DOutFile& file)
{
    KyObject* object = m_node->getObject();
    if (!object)
        return 0;
    KyVertexMesh* geometry = object->getCachedGeom();
    KyShape* shape = object->getCurrentShape();
    if (!geometry || !shape)
        return 0;
    return KyU3DEncoders::encodeModel(file, geometry, shape, m_node->objectName());
}

unsigned int KyNodeEncoder::dispatch(KyNode* node, KyU3DOutFile& file)
{
    if (auto* skeleton = qobject_cast<KySkeleton*>(node))
        return KySkeletonEncoder(skeleton).encode(file);
    // A light or camera whose option is off stops here and does not fall through to the geometry
    // encoder.
    if (qobject_cast<KyLight*>(node))
        return file.exportLights ? KyU3DEncoders::encodeLight(node, file) : 0;
    if (qobject_cast<KyCamera*>(node))
        return file.exportCameras ? KyU3DEncoders::encodeView(node, file) : 0;
    return KyNodeEncoder(node).encode(file);
}
