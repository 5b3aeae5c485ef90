/*
 * Moves a property back by asking its present holder to transfer it, with the same call serving
 * undo and redo.
 */
#include "elements/kymovepropertyundoitem.h"

#include "elements/kyelement.h"
#include "properties/kyproperty.h"

#include <utility>

KyMovePropertyUndoItem::KyMovePropertyUndoItem(KyElement* from, KyElement* to, KyProperty* prop)
    : m_from(from)
    , m_to(to)
    , m_prop(prop)
{
}

KyMovePropertyUndoItem::~KyMovePropertyUndoItem() = default;

void KyMovePropertyUndoItem::undo()
{
    // Each QPointer turns null once its object is deleted.
    if (!m_from || !m_to || !m_prop)
        return;
    // Without a transfer the direction stays for the next call.
    if (m_to->transferProperty(m_prop, m_from))
        std::swap(m_from, m_to);
}

int KyMovePropertyUndoItem::size() const
{
    return 12;
}
