#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

class KyAudioClip;
class KyScene;

// A change of the scene's sound track. The item holds a reference to the clip it keeps, and the
// frame the clip starts at; undo swaps both with the scene's.
class KYCORE_EXPORT KySceneAudioUndoItem : public KyUndoItem
{
public:
    explicit KySceneAudioUndoItem(KyScene* scene);
    ~KySceneAudioUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyScene* m_scene;
    KyAudioClip* m_clip;
    int m_startFrame;
};
