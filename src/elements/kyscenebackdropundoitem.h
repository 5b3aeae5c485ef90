#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

class KyBackdrop;
class KyScene;

// A backdrop replaced by another. Undo swaps the held backdrop with the scene's. The backdrop the
// item holds is out of the scene, so the item owns it and deletes it when destroyed.
class KYCORE_EXPORT KySceneBackdropUndoItem : public KyUndoItem
{
public:
    KySceneBackdropUndoItem(KyScene* scene, KyBackdrop* backdrop);
    ~KySceneBackdropUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyScene* m_scene;
    KyBackdrop* m_backdrop;
};
