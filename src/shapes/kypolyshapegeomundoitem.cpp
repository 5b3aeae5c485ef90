/*
 * Swaps the shape's mesh with the one held here, so a second undo reverses the first.
 */
#include "shapes/kypolyshapegeomundoitem.h"

#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

KyPolyShapeGeomUndoItem::KyPolyShapeGeomUndoItem(KyPolyShape* shape, KyPolyMesh* mesh)
    : m_shape(shape), m_mesh(mesh)
{
}

KyPolyShapeGeomUndoItem::~KyPolyShapeGeomUndoItem() = default;

void KyPolyShapeGeomUndoItem::undo()
{
    // Taken before the shape gets the other mesh: this reference keeps the old one alive until
    // m_mesh holds it.
    const KyTSharedPointer<KyPolyMesh> current(m_shape->getPolyMesh());
    m_shape->setPolyMesh(m_mesh);
    m_mesh = current;
}

int KyPolyShapeGeomUndoItem::size() const
{
    return 8;
}
