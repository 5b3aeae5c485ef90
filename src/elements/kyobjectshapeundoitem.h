#pragma once

#include "base/kyundoitem.h"

class KyObject;
class KyShape;

// A shape added to or removed from an object. The item holds the shape while it is out of the
// object, and deletes it when the step is discarded then.
class KyObjectShapeUndoItem : public KyUndoItem
{
public:
    // shape: null when the shape is in the object at index now.
    KyObjectShapeUndoItem(KyObject* object, KyShape* shape, int index);
    ~KyObjectShapeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyObject* m_object;
    KyShape* m_shape;
    int m_index;
};
