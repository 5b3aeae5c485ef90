#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"
#include "elements/kyscene.h"

// A change of the scene's current time. It holds the time that was current when it was made;
// undo sets that time and keeps the one it replaced, so redo swaps them back.
class KYCORE_EXPORT KySceneTimeChangeUndoItem : public KyUndoItem
{
public:
    explicit KySceneTimeChangeUndoItem(KyScene* scene);

    void undo() override;
    int size() const override;

private:
    KyScene* m_scene;
    KyTime m_time;
};
