/*
 * Keeps a copy of a node property's default node and keys and trades it with the property on undo,
 * so the item then holds the state it replaced.
 */
#include "properties/kynodepropertyvalchangeundoitem.h"

#include "properties/kynodeproperty.h"

KyNodePropertyValChangeUndoItem::KyNodePropertyValChangeUndoItem(KyNodeProperty* prop) : m_prop(prop)
{
    if (!prop)
        return;
    m_defaultNode = prop->getDefaultValue();
    m_keys = prop->getKeyArray();
}

KyNodePropertyValChangeUndoItem::~KyNodePropertyValChangeUndoItem() = default;

void KyNodePropertyValChangeUndoItem::undo()
{
    if (m_prop)
        m_prop->exchangeCurve(m_defaultNode, m_keys);
}

int KyNodePropertyValChangeUndoItem::size() const
{
    // Three keys give 12 * 3 + 4 = 40, no keys 4.
    return 12 * m_keys.count() + 4;
}

const KyNodeProperty* KyNodePropertyValChangeUndoItem::getProperty() const
{
    return m_prop.data();
}

bool KyNodePropertyValChangeUndoItem::differsFromProperty() const
{
    if (!m_prop)
        return false;
    // Selection is among the flags isSameAs compares, so a changed selection alone counts as a
    // difference.
    return m_defaultNode != m_prop->getDefaultValue() || !m_keys.isSameAs(m_prop->getKeyArray());
}
