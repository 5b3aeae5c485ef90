/*
 * Takes both transforms from the camera as long as it exists, and from the distant light's own
 * calculation otherwise.
 */
#include "elements/kyheadlight.h"

KyHeadLight::KyHeadLight(KyCamera* camera) : m_camera(camera)
{
    // A null camera is accepted. With one, each camera move runs updateTransform() here, as the
    // light's result depends on it.
    if (camera)
        connect(camera, &KyNode::transformChanged, this, &KyHeadLight::updateTransform);
}

KyHeadLight::~KyHeadLight() = default;

KyCamera* KyHeadLight::getCamera() const
{
    return m_camera;
}

void KyHeadLight::calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (m_camera)
        m_camera->getWSTransform(t, pos, rot, scale);
    else
        KyDistantLight::calcWSTransform(t, pos, rot, scale);
}

void KyHeadLight::calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (m_camera)
        m_camera->getLocalTransform(t, pos, rot, scale);
    else
        KyDistantLight::calcLocalTransform(t, pos, rot, scale);
}
