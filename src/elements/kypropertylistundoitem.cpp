/*
 * Moves one property into or out of an element's list with each undo; m_held tells which way comes
 * next.
 */
#include "elements/kypropertylistundoitem.h"

#include "elements/kyelement.h"
#include "properties/kyproperty.h"

KyPropertyListUndoItem::KyPropertyListUndoItem(KyElement* element, KyProperty* held, int index)
    : m_element(element)
    , m_held(held)
    , m_index(index)
{
}

KyPropertyListUndoItem::~KyPropertyListUndoItem()
{
    delete m_held;
}

void KyPropertyListUndoItem::undo()
{
    // The element may be gone by now; a held property is then freed by the destructor.
    if (!m_element)
        return;
    if (m_held) {
        m_element->attachProperty(m_held, m_index);
        m_held = nullptr;
    } else {
        m_held = m_element->detachProperty(m_index);
    }
}

int KyPropertyListUndoItem::size() const
{
    return 12;
}
