/*
 * Saves the stored value of one key and swaps it with the current one on undo, so the next undo
 * redoes the change.
 */
#include "properties/intpropertykeychangeundoitem.h"

#include "properties/kyintproperty.h"

IntPropertyKeyChangeUndoItem::IntPropertyKeyChangeUndoItem(KyIntProperty* prop, int index)
    : m_prop(prop)
    , m_index(index)
    , m_value(prop ? prop->getStoredKeyValue(index) : 0)
{
}

IntPropertyKeyChangeUndoItem::~IntPropertyKeyChangeUndoItem() = default;

void IntPropertyKeyChangeUndoItem::undo()
{
    if (!m_prop)
        return;
    // Read before setKeyValue replaces it, or the value to redo would be lost.
    const int current = m_prop->getStoredKeyValue(m_index);
    m_prop->setKeyValue(m_index, m_value);
    m_value = current;
}

int IntPropertyKeyChangeUndoItem::size() const
{
    return 12;
}
