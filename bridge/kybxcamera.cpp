/*
 * Adapts a scene camera, copying its label at construction and reading its focal length on
 * request.
 */
#include "kybxcamera.h"

#include "kybxnode.h"

#include "elements/kycamera.h"

KyBxCamera::KyBxCamera(KyNode* camera) : KyBxPlacedNode(camera), m_label(camera->getLabel()) {}

const unsigned short* KyBxCamera::getLabel()
{
    return KyBxNode::utf16(m_label);
}

float KyBxCamera::getFocalLength()
{
    return kyBxGuard(0.0f, [this]() {
        // The constructor accepts any KyNode, so this cast can fail and the answer is then 0.
        auto* camera = qobject_cast<KyCamera*>(m_node);
        return camera ? float(camera->getFocalLength()) : 0.0f;
    });
}

