#include "shapes/materiallistundoitem.h"

#include "shapes/kyshape.h"

MaterialListUndoItem::MaterialListUndoItem(KyShape* shape, KyMaterial* mat, int position, bool inList)
    : m_shape(shape), m_material(mat), m_position(position), m_inList(inList)
{
}

MaterialListUndoItem::~MaterialListUndoItem() = default;

void MaterialListUndoItem::undo()
{
    // The stack takes no items while it undoes or redoes, so the edits record nothing more.
    if (m_inList)
        m_shape->removeMaterial(m_material);
    else
        m_shape->insertMaterial(m_material, m_position);
    m_inList = !m_inList;
}

int MaterialListUndoItem::size() const
{
    return 12;
}
