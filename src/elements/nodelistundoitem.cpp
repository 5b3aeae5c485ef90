/*
 * Undo and redo are one toggle: m_inScene picks the direction and also decides who deletes the
 * node, so it changes only once the scene has been called.
 */
#include "elements/nodelistundoitem.h"

#include "elements/kynode.h"
#include "elements/kyscene.h"

NodeListUndoItem::NodeListUndoItem(KyNode* node, bool inScene) : m_node(node), m_inScene(inScene)
{
}

NodeListUndoItem::~NodeListUndoItem()
{
    if (!m_inScene)
        delete m_node;
}

void NodeListUndoItem::undo()
{
    if (!kyScene)
        return;
    if (m_inScene)
        kyScene->removeNode(m_node, true);
    else
        kyScene->addNode(m_node);
    m_inScene = !m_inScene;
}

int NodeListUndoItem::size() const
{
    return 8;
}
