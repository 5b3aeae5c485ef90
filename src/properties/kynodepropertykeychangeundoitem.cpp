/*
 * Swaps the node kept for one key with the one the property holds, so that a further undo() goes
 * the other way.
 */
#include "properties/kynodepropertykeychangeundoitem.h"

#include "elements/kynode.h"
#include "properties/kynodeproperty.h"

KyNodePropertyKeyChangeUndoItem::KyNodePropertyKeyChangeUndoItem(KyNodeProperty* prop, int index)
    : m_prop(prop)
    , m_index(index)
    , m_node(prop ? prop->getKeyValue(index) : nullptr)
{
}

KyNodePropertyKeyChangeUndoItem::~KyNodePropertyKeyChangeUndoItem() = default;

void KyNodePropertyKeyChangeUndoItem::undo()
{
    if (!m_prop || m_index < 0 || m_index >= m_prop->getNumKeys())
        return;
    // Read before setKeyValue replaces it; otherwise the item would keep the node it has just
    // restored.
    KyNode* current = m_prop->getKeyValue(m_index);
    m_prop->setKeyValue(m_index, m_node);
    m_node = current;
}

int KyNodePropertyKeyChangeUndoItem::size() const
{
    return 12;
}
