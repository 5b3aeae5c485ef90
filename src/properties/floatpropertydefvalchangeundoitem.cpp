/*
 * Undo swaps the saved default with the property's current one, so calling it again brings the
 * undone value back.
 */
#include "properties/floatpropertydefvalchangeundoitem.h"

#include "properties/kyfloatproperty.h"

// prop must not be null, as its default is read at once.
FloatPropertyDefValChangeUndoItem::FloatPropertyDefValChangeUndoItem(KyFloatProperty* prop)
    : m_prop(prop)
    , m_defaultValue(prop->getStoredDefault())
{
}

FloatPropertyDefValChangeUndoItem::~FloatPropertyDefValChangeUndoItem() = default;

void FloatPropertyDefValChangeUndoItem::undo()
{
    if (m_prop)
        m_prop->exchangeDefault(m_defaultValue);
}

int FloatPropertyDefValChangeUndoItem::size() const
{
    return 8;
}
