/*
 * Exchanges a view's background colour with the stored one, so each call reverses the one before;
 * without a living view the stored colour stays as it is.
 */
#include "opengl/ky3dviewbackgroundundoitem.h"

#include "opengl/ky3dviewport.h"

Ky3DViewBackgroundUndoItem::Ky3DViewBackgroundUndoItem(Ky3DViewport* viewport, const QColor& previous)
    : m_viewport(viewport), m_color(previous)
{
}

Ky3DViewBackgroundUndoItem::~Ky3DViewBackgroundUndoItem() = default;

void Ky3DViewBackgroundUndoItem::undo()
{
    if (!m_viewport)
        return;
    const QColor current = m_viewport->getBackground();
    m_viewport->setBackground(m_color);
    m_color = current;
}

int Ky3DViewBackgroundUndoItem::size() const
{
    return 12;
}
