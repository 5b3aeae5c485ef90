#pragma once

#include "base/kytsharedpointer.h"
#include "base/kyundoitem.h"
#include "render/kymaterial.h"

class KyShape;

// One material of a shape's list replaced by another; each undo replaces them back.
class MaterialReplaceUndoItem : public KyUndoItem
{
public:
    MaterialReplaceUndoItem(KyShape* shape, KyMaterial* inList, KyMaterial* replaced);
    ~MaterialReplaceUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyShape* m_shape;
    KyTSharedPointer<KyMaterial> m_inList;
    KyTSharedPointer<KyMaterial> m_replaced;
};
