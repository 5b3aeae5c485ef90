/*
 * Keeps a copy of an int property's default and keys and swaps both with the property's on undo,
 * so a second undo redoes the change.
 */
#include "properties/intpropertyvalueundoitem.h"

#include "properties/kyintproperty.h"

IntPropertyValueUndoItem::IntPropertyValueUndoItem(KyIntProperty* prop)
    : m_prop(prop)
    , m_defaultValue(prop ? prop->getStoredDefault() : 0)
{
    if (prop)
        m_keys = prop->getKeys();
}

IntPropertyValueUndoItem::~IntPropertyValueUndoItem() = default;

void IntPropertyValueUndoItem::undo()
{
    if (m_prop)
        m_prop->exchangeCurve(m_defaultValue, m_keys);
}

int IntPropertyValueUndoItem::size() const
{
    // Grows with the saved keys: 3 keys give 12 * 3 + 20 = 56.
    return 12 * m_keys.count() + 20;
}

const KyIntProperty* IntPropertyValueUndoItem::getProperty() const
{
    return m_prop.data();
}

bool IntPropertyValueUndoItem::differsFromProperty() const
{
    // A deleted property counts as unchanged.
    if (!m_prop)
        return false;
    return m_defaultValue != m_prop->getStoredDefault() || !m_keys.isSameAs(m_prop->getKeys());
}
