/*
 * Ties components 3 to 5 to the bone's X, Y and Z position properties for the lifetime of the
 * group. The constructor attaches one controller to each and the destructor detaches the same
 * three.
 */
#include "properties/kyrootcontrollergroup.h"

#include "elements/kybone.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyfittocontroller.h"
#include "properties/kyfloatproperty.h"

KyRootControllerGroup::KyRootControllerGroup(KyFitToController* owner) : KyControllerGroup(owner)
{
    KyBone* bone = owner ? owner->getBone() : nullptr;
    // Without an owner or a bone the three component pointers stay null.
    if (!bone)
        return;
    m_translationComponents[0] = attach(bone->getXPosControl(), 3);
    m_translationComponents[1] = attach(bone->getYPosControl(), 4);
    m_translationComponents[2] = attach(bone->getZPosControl(), 5);
}

KyRootControllerGroup::~KyRootControllerGroup()
{
    // The translation controllers go first; the base then takes the rotation ones.
    KyBone* bone = getOwner() ? getOwner()->getBone() : nullptr;
    if (!bone)
        return;
    detach(bone->getXPosControl(), m_translationComponents[0]);
    detach(bone->getYPosControl(), m_translationComponents[1]);
    detach(bone->getZPosControl(), m_translationComponents[2]);
}

float KyRootControllerGroup::getValue(int component, KyTime tm) const
{
    // Component 4, for example, reads m_translation[1]; the time plays no part for these three.
    if (component >= 3 && component <= 5)
        return m_translation[component - 3];
    return KyControllerGroup::getValue(component, tm);
}
