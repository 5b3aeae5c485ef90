/*
 * Puts one component controller at the end of each of the bone's three rotation chains on
 * construction and takes them out on destruction, so they act only while the group lives. The
 * owner is asked for its bone both times, so it must still be able to answer when the group is
 * destroyed. Without an owner or a bone nothing is attached.
 */
#include "properties/kycontrollergroup.h"

#include "elements/kybone.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyfittocontroller.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"

KyControllerGroup::KyControllerGroup(KyFitToController* owner) : m_owner(owner)
{
    KyBone* bone = owner ? owner->getBone() : nullptr;
    if (!bone)
        return;
    m_rotation[0] = attach(bone->getXRotControl(), 0);
    m_rotation[1] = attach(bone->getYRotControl(), 1);
    m_rotation[2] = attach(bone->getZRotControl(), 2);
}

KyControllerGroup::~KyControllerGroup()
{
    KyBone* bone = m_owner ? m_owner->getBone() : nullptr;
    if (!bone)
        return;
    detach(bone->getXRotControl(), m_rotation[0]);
    detach(bone->getYRotControl(), m_rotation[1]);
    detach(bone->getZRotControl(), m_rotation[2]);
}

float KyControllerGroup::getValue(int component, KyTime) const
{
    return component >= 0 && component <= 2 ? m_values[component] : 0.0f;
}

KyComponentController* KyControllerGroup::attach(KyFloatProperty* prop, int component)
{
    auto* controller = kyPropertyNew<KyComponentController>(m_owner, component);
    controller->setObjectName(QStringLiteral("Fit To Control"));
    prop->insertController(controller, -1);
    return controller;
}

void KyControllerGroup::detach(KyFloatProperty* prop, QPointer<KyComponentController>& component)
{
    // The weak pointer is null when the controller was never attached or is already deleted; the
    // chain is then left alone.
    if (component)
        prop->removeController(component.data());
    component = nullptr;
}
