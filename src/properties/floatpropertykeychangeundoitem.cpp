/*
 * Undo and redo are the same step: the saved key state is set aside, the key's present state is
 * taken in its place, and the saved one is written to the property.
 */
#include "properties/floatpropertykeychangeundoitem.h"

#include "properties/kyfloatkeyarray.h"
#include "properties/kyfloatproperty.h"

FloatPropertyKeyChangeUndoItem::FloatPropertyKeyChangeUndoItem(KyFloatProperty* prop, int index)
    : m_prop(prop)
    , m_index(index)
{
    take();
}

FloatPropertyKeyChangeUndoItem::~FloatPropertyKeyChangeUndoItem() = default;

void FloatPropertyKeyChangeUndoItem::take()
{
    const KyFloatKeyArray& keys = m_prop->getKeyArray();
    // An index without a key leaves the fields as they are, which from the constructor means
    // zeros.
    if (m_index < 0 || m_index >= keys.count())
        return;
    const KyFloatKey& key = keys.getValues()[m_index];
    m_value = key.value;
    // Flags outside the type mask are not saved.
    m_typeBits = quint16(key.flags & KyFloatKey::TypeMask);
    m_params[0] = key.param0;
    m_params[1] = key.param1;
    m_params[2] = key.param2;
}

void FloatPropertyKeyChangeUndoItem::undo()
{
    if (!m_prop)
        return;
    // Copied first, because take() overwrites the members.
    const float value = m_value;
    const quint16 typeBits = m_typeBits;
    const float params[3] = {m_params[0], m_params[1], m_params[2]};
    take();
    m_prop->restoreKeyShape(m_index, typeBits, params[0], params[1], params[2]);
    m_prop->setKeyValue(m_index, value);
}

int FloatPropertyKeyChangeUndoItem::size() const
{
    return 12;
}
