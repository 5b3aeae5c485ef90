/*
 * Swaps a saved texture with the property's current one; the replaced texture stays in the item,
 * so a second undo() reverses the first.
 */
#include "properties/kyimagepropundoitem.h"

#include "properties/kyimageproperty.h"
#include "render/kytexture.h"

KyImagePropUndoItem::KyImagePropUndoItem(KyImageProperty* prop)
    : m_prop(prop)
    , m_texture(prop ? prop->getValue() : nullptr)
{
}

KyImagePropUndoItem::~KyImagePropUndoItem() = default;

void KyImagePropUndoItem::undo()
{
    if (m_prop)
        m_prop->exchangeTexture(m_texture);
}

int KyImagePropUndoItem::size() const
{
    return 8;
}

KyTexture* KyImagePropUndoItem::getTexture() const
{
    return m_texture.getPointer();
}

const KyImageProperty* KyImagePropUndoItem::getProperty() const
{
    return m_prop.data();
}

bool KyImagePropUndoItem::differsFromProperty() const
{
    // False once the property is gone, as nothing is left to compare with.
    return m_prop && m_prop->getValue() != m_texture;
}
