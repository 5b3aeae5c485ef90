#pragma once

#include "base/kyundoitem.h"

class KyNode;
class KyObject;

// A node's object replaced by another. The item holds the object that is out of the node and
// deletes it when the step is discarded.
class KyNodeObjectUndoItem : public KyUndoItem
{
public:
    KyNodeObjectUndoItem(KyNode* node, KyObject* object);
    ~KyNodeObjectUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyNode* m_node;
    KyObject* m_object;
};
