/*
 * Passes a modifier back and forth between the object's stack and the item. Whether m_modifier is
 * null tells which way the next undo goes, so redo is the same call again.
 */
#include "elements/modifierlistundoitem.h"

#include "elements/kyobject.h"
#include "rigging/kymodifier.h"

ModifierListUndoItem::ModifierListUndoItem(KyObject* object, KyModifier* modifier, int index)
    : m_object(object), m_modifier(modifier), m_index(index)
{
}

ModifierListUndoItem::~ModifierListUndoItem()
{
    delete m_modifier;
}

void ModifierListUndoItem::undo()
{
    if (m_modifier) {
        m_object->addModifier(m_modifier, m_index);
        m_modifier = nullptr;
        return;
    }
    if (m_index < 0 || m_index >= m_object->getNumModifiers())
        return;
    m_modifier = m_object->getModifier(m_index);
    // Sent while the modifier is still in its place in the stack.
    emit m_modifier->aboutToBeRemoved();
    m_object->takeModifier(m_index);
}

int ModifierListUndoItem::size() const
{
    return 12;
}
