#pragma once

#include "base/kytsharedpointer.h"
#include "base/kyundoitem.h"
#include "render/kymaterial.h"

class KyShape;

// A material put into or taken out of a shape's list. Undo and redo replay the removal or the
// insertion in full (the list, the selection, the material's registration, its connections and
// the signals), so an observer of the shape cannot tell a replay from the edit.
class MaterialListUndoItem : public KyUndoItem
{
public:
    // inList: the material is in the list at position now, after the edit.
    MaterialListUndoItem(KyShape* shape, KyMaterial* mat, int position, bool inList);
    ~MaterialListUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyShape* m_shape;
    KyTSharedPointer<KyMaterial> m_material;
    int m_position;
    bool m_inList;
};
