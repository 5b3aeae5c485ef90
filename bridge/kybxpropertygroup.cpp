/*
 * Lets the host walk an element's property tree with one new adapter per step: first enters at the
 * tree's first group, getFirstChild goes down and getNextSibling goes across, and null marks the
 * end either way. Each adapter copies its group's property pointers when made, but builds a
 * property adapter only when one is asked for.
 */
#include "kybxpropertygroup.h"

#include "kybxproperty.h"

#include "elements/kyelement.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

KyBxPropertyGroup::KyBxPropertyGroup(KyPropertyGroup* group) : m_group(group)
{
    const int count = group->getNumProperties();
    for (int i = 0; i < count; ++i)
        m_properties << group->getProperty(i);
}

IKyBxPropertyGroup* KyBxPropertyGroup::first(KyElement* element)
{
    // A null element, an element without a tree and a tree without groups all end in null.
    KyPropertyGroupTree* tree = element ? element->getPropertyGroups() : nullptr;
    return tree ? make(tree->getFirstChild()) : nullptr;
}

IKyBxPropertyGroup* KyBxPropertyGroup::make(KyPropertyGroup* group)
{
    return group ? kyBxMake<KyBxPropertyGroup>(group) : nullptr;
}

const char* KyBxPropertyGroup::getName()
{
    return kyBxGuard<const char*>(nullptr, [this]() {
        // Held in the member because the returned pointer leads into these bytes; another call on
        // this adapter replaces them.
        m_name = m_group->getName().toLocal8Bit();
        return m_name.constData();
    });
}

IKyBxPropertyGroup* KyBxPropertyGroup::getNextSibling()
{
    return kyBxGuard<IKyBxPropertyGroup*>(nullptr, [this]() { return make(m_group->getNextSibling()); });
}

IKyBxPropertyGroup* KyBxPropertyGroup::getFirstChild()
{
    return kyBxGuard<IKyBxPropertyGroup*>(nullptr, [this]() { return make(m_group->getFirstChild()); });
}

int KyBxPropertyGroup::getNumProperties()
{
    return int(m_properties.size());
}

IKyBxProperty* KyBxPropertyGroup::getProperty(int index)
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [&]() -> IKyBxProperty* {
        if (index < 0 || index >= m_properties.size())
            return nullptr;
        return KyBxProperty::make(m_properties.at(index));
    });
}
