#pragma once

#include "base/kytsharedpointer.h"
#include "base/kyundoitem.h"

class KyPolyMesh;
class KyPolyShape;

// The mesh of a polygon shape replaced; each undo puts the other mesh back.
class KyPolyShapeGeomUndoItem : public KyUndoItem
{
public:
    KyPolyShapeGeomUndoItem(KyPolyShape* shape, KyPolyMesh* mesh);
    ~KyPolyShapeGeomUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyPolyShape* m_shape;
    KyTSharedPointer<KyPolyMesh> m_mesh;
};
