/*
 * Swaps the held time with the scene's current one, so undoing again brings back what the first
 * undo replaced.
 */
#include "elements/kyscenetimechangeundoitem.h"

KySceneTimeChangeUndoItem::KySceneTimeChangeUndoItem(KyScene* scene)
    : m_scene(scene), m_time(scene->getTime())
{
}

void KySceneTimeChangeUndoItem::undo()
{
    const KyTime current = m_scene->getTime();
    m_scene->setTime(m_time);
    m_time = current;
}

int KySceneTimeChangeUndoItem::size() const
{
    return int(sizeof(KyTime));
}
