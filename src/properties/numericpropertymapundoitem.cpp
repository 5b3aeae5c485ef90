/*
 * Undoes a change of a numeric property's map by exchanging the kept map with the live one, so
 * that a second run reverses the first.
 */
#include "properties/numericpropertymapundoitem.h"

#include "properties/kynumericproperty.h"
#include "render/kytexture.h"

NumericPropertyMapUndoItem::NumericPropertyMapUndoItem(KyNumericProperty* prop, KyTexture* map)
    : m_prop(prop)
    , m_map(map)
{
}

NumericPropertyMapUndoItem::~NumericPropertyMapUndoItem() = default;

void NumericPropertyMapUndoItem::undo()
{
    if (!m_prop)
        return;
    // The current map is held before the property lets it go.
    const KyTSharedPointer<KyTexture> current = m_prop->getMapValue();
    m_prop->setMap(m_map.getPointer());
    // The item's reference to the restored map ends only here, after setMap() has taken it.
    m_map = current;
}

int NumericPropertyMapUndoItem::size() const
{
    return 8;
}
