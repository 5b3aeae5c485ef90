#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QList>

class KyNode;

// All of a node's children taken away at once. While it holds the children, undo adds them
// back in their order; while it holds none, undo takes the node's children again.
class KYCORE_EXPORT KyNodeChildListUndoItem : public KyUndoItem
{
public:
    KyNodeChildListUndoItem(KyNode* node, const QList<KyNode*>& children);
    ~KyNodeChildListUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyNode* m_node;
    QList<KyNode*> m_children;
};
