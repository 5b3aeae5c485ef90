/*
 * Undoes a change of a numeric property's clamping by exchanging the kept state with the live one,
 * so that a second run reverses the first.
 */
#include "properties/numericpropertyclampedundoitem.h"

#include "properties/kynumericproperty.h"

NumericPropertyClampedUndoItem::NumericPropertyClampedUndoItem(KyNumericProperty* prop, bool clamped)
    : m_prop(prop)
    , m_clamped(clamped)
{
}

NumericPropertyClampedUndoItem::~NumericPropertyClampedUndoItem() = default;

void NumericPropertyClampedUndoItem::undo()
{
    if (!m_prop)
        return;
    // Read before setIsClamped() overwrites it.
    const bool current = m_prop->isClamped();
    m_prop->setIsClamped(m_clamped);
    m_clamped = current;
}

int NumericPropertyClampedUndoItem::size() const
{
    return 8;
}
