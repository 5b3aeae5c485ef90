#pragma once

#include "base/kycoreexport.h"
#include "properties/kycontrollergroup.h"

// The controller group of a bone right below its skeleton: its translation too, components 3 to
// 5, for the bone's X, Y and Z translation properties.
class KYCORE_EXPORT KyRootControllerGroup : public KyControllerGroup
{
public:
    explicit KyRootControllerGroup(KyFitToController* owner);
    ~KyRootControllerGroup() override;

    // Components 0 to 5; any other gives 0.
    float getValue(int component, KyTime tm) const override;

private:
    float m_translation[3] = {0.0f, 0.0f, 0.0f};
    QPointer<KyComponentController> m_translationComponents[3];
};
