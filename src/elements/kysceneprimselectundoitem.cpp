/*
 * Exchanges the held node with the scene's primary selection on each undo, so a second undo
 * reverses the first.
 */
#include "elements/kysceneprimselectundoitem.h"

#include "elements/kyscene.h"

KyScenePrimSelectUndoItem::KyScenePrimSelectUndoItem(KyScene* scene)
    : m_scene(scene), m_node(scene->getPrimarySelection())
{
}

void KyScenePrimSelectUndoItem::undo()
{
    KyNode* current = m_scene->getPrimarySelection();
    m_scene->setPrimarySelection(m_node);
    m_node = current;
}

int KyScenePrimSelectUndoItem::size() const
{
    return 4;
}
