/*
 * Saves the stored limits of an int property and swaps them with the current ones on undo, so undo
 * also serves as redo.
 */
#include "properties/intpropertymaxminundoitem.h"

#include "properties/kyintproperty.h"

IntPropertyMaxMinUndoItem::IntPropertyMaxMinUndoItem(KyIntProperty* prop) : m_prop(prop)
{
    if (prop)
        prop->getStoredLimits(m_min, m_max);
}

IntPropertyMaxMinUndoItem::~IntPropertyMaxMinUndoItem() = default;

void IntPropertyMaxMinUndoItem::undo()
{
    if (!m_prop)
        return;
    int min = 0;
    int max = 0;
    // The current limits must be read before setMinMax replaces them.
    m_prop->getStoredLimits(min, max);
    m_prop->setMinMax(m_min, m_max);
    m_min = min;
    m_max = max;
}

int IntPropertyMaxMinUndoItem::size() const
{
    return 12;
}
