/*
 * Keeps a copy of the whole curve and swaps it with the property's on undo, so a second undo
 * redoes the change. differsFromProperty tells a caller whether the curve has changed since the
 * copy.
 */
#include "properties/floatpropertyvalchangeundoitem.h"

#include "properties/kyfloatproperty.h"

FloatPropertyValChangeUndoItem::FloatPropertyValChangeUndoItem(KyFloatProperty* prop)
    : m_prop(prop)
    , m_defaultValue(prop ? prop->getStoredDefault() : 0.0f)
{
    if (prop)
        m_keys = prop->getKeyArray();
}

FloatPropertyValChangeUndoItem::~FloatPropertyValChangeUndoItem() = default;

void FloatPropertyValChangeUndoItem::undo()
{
    if (m_prop)
        m_prop->exchangeCurve(m_defaultValue, m_keys);
}

int FloatPropertyValChangeUndoItem::size() const
{
    // Grows with the saved keys: 3 keys give 24 * 3 + 20 = 92.
    return 24 * m_keys.count() + 20;
}

const KyFloatProperty* FloatPropertyValChangeUndoItem::getProperty() const
{
    return m_prop.data();
}

bool FloatPropertyValChangeUndoItem::differsFromProperty() const
{
    // A deleted property counts as unchanged.
    if (!m_prop)
        return false;
    return m_defaultValue != m_prop->getStoredDefault() || !m_keys.isSameCurve(m_prop->getKeyArray());
}
