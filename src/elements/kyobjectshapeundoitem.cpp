#include "elements/kyobjectshapeundoitem.h"

#include "elements/kyobject.h"
#include "shapes/kyshape.h"

KyObjectShapeUndoItem::KyObjectShapeUndoItem(KyObject* object, KyShape* shape, int index)
    : m_object(object), m_shape(shape), m_index(index)
{
}

KyObjectShapeUndoItem::~KyObjectShapeUndoItem()
{
    delete m_shape;
}

void KyObjectShapeUndoItem::undo()
{
    if (m_shape) {
        m_object->addShape(m_shape, m_index);
        m_shape = nullptr;
        return;
    }
    // Removing every shape records nothing, so the shape this item added may be gone.
    if (m_index < 0 || m_index >= m_object->getNumShapes())
        return;
    m_shape = m_object->removeShapeInternal(m_index);
}

int KyObjectShapeUndoItem::size() const
{
    return 8;
}
