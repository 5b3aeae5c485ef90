#include "elements/kysceneaudioundoitem.h"

#include "elements/kyscene.h"
#include "fileio/kyaudioclip.h"

KySceneAudioUndoItem::KySceneAudioUndoItem(KyScene* scene)
    : m_scene(scene), m_clip(scene->getAudio()), m_startFrame(scene->getAudioStartFrame())
{
    if (m_clip)
        m_clip->ref();
}

KySceneAudioUndoItem::~KySceneAudioUndoItem()
{
    if (m_clip)
        m_clip->unref();
}

void KySceneAudioUndoItem::undo()
{
    // The scene takes a reference of its own and hands back its reference to the clip it had.
    KyAudioClip* held = m_clip;
    m_scene->swapAudio(m_clip, m_startFrame);
    if (held)
        held->unref();
}

int KySceneAudioUndoItem::size() const
{
    return 8;
}
