/*
 * Each undo swaps the saved node with the one bound at that moment, so running the same item again
 * redoes the change.
 */
#include "properties/kynumericnodeundo.h"

#include "elements/kynode.h"
#include "properties/kynumericnodeproperty.h"

KyNumericNodeUndo::KyNumericNodeUndo(KyNumericNodeProperty* prop)
    : m_prop(prop)
    , m_node(prop ? prop->getNode() : nullptr)
{
}

KyNumericNodeUndo::~KyNumericNodeUndo() = default;

void KyNumericNodeUndo::undo()
{
    if (!m_prop)
        return;
    KyNode* current = m_prop->getNode();
    m_prop->setNode(m_node);
    m_node = current;
}

int KyNumericNodeUndo::size() const
{
    return 8;
}
