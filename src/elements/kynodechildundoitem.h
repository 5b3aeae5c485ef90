#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

class KyNode;

// One child added to a node or taken from it. Undo does the opposite and turns the item round,
// so redo, undoing again, repeats the change.
class KYCORE_EXPORT KyNodeChildUndoItem : public KyUndoItem
{
public:
    KyNodeChildUndoItem(KyNode* node, KyNode* child, bool added);
    ~KyNodeChildUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyNode* m_node;
    KyNode* m_child;
    bool m_added;
};
