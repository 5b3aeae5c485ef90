/*
 * Undoes and redoes a material replacement with the same call, by swapping the two materials after
 * each run.
 */
#include "shapes/materialreplaceundoitem.h"

#include "shapes/kyshape.h"

MaterialReplaceUndoItem::MaterialReplaceUndoItem(KyShape* shape, KyMaterial* inList, KyMaterial* replaced)
    : m_shape(shape), m_inList(inList), m_replaced(replaced)
{
}

MaterialReplaceUndoItem::~MaterialReplaceUndoItem() = default;

void MaterialReplaceUndoItem::undo()
{
    m_shape->replaceMaterial(m_inList, m_replaced);
    // Holds the material while m_inList is overwritten; the next undo then reverses this one.
    const KyTSharedPointer<KyMaterial> swapped = m_inList;
    m_inList = m_replaced;
    m_replaced = swapped;
}

int MaterialReplaceUndoItem::size() const
{
    return 12;
}
