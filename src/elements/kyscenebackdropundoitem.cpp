#include "elements/kyscenebackdropundoitem.h"

#include "elements/kybackdrop.h"
#include "elements/kyscene.h"

KySceneBackdropUndoItem::KySceneBackdropUndoItem(KyScene* scene, KyBackdrop* backdrop)
    : m_scene(scene), m_backdrop(backdrop)
{
}

KySceneBackdropUndoItem::~KySceneBackdropUndoItem()
{
    // A backdrop set again later by hand is the scene's, not ours.
    if (!kyScene || m_backdrop != kyScene->getBackdrop())
        delete m_backdrop;
}

void KySceneBackdropUndoItem::undo()
{
    m_backdrop = m_scene->swapBackdrop(m_backdrop);
}

int KySceneBackdropUndoItem::size() const
{
    return 4;
}
