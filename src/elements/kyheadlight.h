#pragma once

#include "base/kycoreexport.h"
#include "elements/kydistantlight.h"

#include <QtCore/QPointer>

// The distant light a camera carries: it sits where the camera is and shines where it looks,
// whatever its own transform says, and lights the scene when the scene has no light of its own.
class KYCORE_EXPORT KyHeadLight : public KyDistantLight
{
    Q_OBJECT

public:
    explicit KyHeadLight(KyCamera* camera);
    ~KyHeadLight() override;

    KyCamera* getCamera() const;

protected:
    void calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const override;
    void calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const override;

private:
    QPointer<KyCamera> m_camera;
};
