/*
 * Saves the clamping flag and the limits of a float property; undo swaps them with the current
 * ones, so the next call reverses it.
 */
#include "properties/floatpropertymaxminundoitem.h"

#include "properties/kyfloatproperty.h"

FloatPropertyMaxMinUndoItem::FloatPropertyMaxMinUndoItem(KyFloatProperty* prop)
    : m_prop(prop)
{
    m_clamped = prop->isClamped();
    prop->getStoredLimits(m_minimum, m_maximum);
}

FloatPropertyMaxMinUndoItem::~FloatPropertyMaxMinUndoItem() = default;

void FloatPropertyMaxMinUndoItem::undo()
{
    if (!m_prop)
        return;
    // Each current setting is read before it is overwritten. The flag goes first, so setMinMax
    // runs with the clamping state that belongs to the saved limits.
    const bool clamped = m_prop->isClamped();
    m_prop->setIsClamped(m_clamped);
    m_clamped = clamped;
    float minimum = 0.0f;
    float maximum = 0.0f;
    m_prop->getStoredLimits(minimum, maximum);
    m_prop->setMinMax(m_minimum, m_maximum);
    m_minimum = minimum;
    m_maximum = maximum;
}

int FloatPropertyMaxMinUndoItem::size() const
{
    return 12;
}
