#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

class KyNode;
class KyScene;

// A change of the scene's primary selection: undo makes the held node primary again and keeps the
// one it replaced.
class KYCORE_EXPORT KyScenePrimSelectUndoItem : public KyUndoItem
{
public:
    explicit KyScenePrimSelectUndoItem(KyScene* scene);

    void undo() override;
    int size() const override;

private:
    KyScene* m_scene;
    KyNode* m_node;
};
