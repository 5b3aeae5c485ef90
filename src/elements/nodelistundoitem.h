#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

class KyNode;

// A node added to the scene or taken out of it. Undo takes it out when it is in the scene and puts
// it back when it is not; while it is out, the item owns it and deletes it when destroyed.
class KYCORE_EXPORT NodeListUndoItem : public KyUndoItem
{
public:
    NodeListUndoItem(KyNode* node, bool inScene);
    ~NodeListUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyNode* m_node;
    bool m_inScene;
};
