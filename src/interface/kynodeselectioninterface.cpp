/*
 * Turns each form of node list an owner can hand over into one QList<KyNode*> and passes it to
 * setNodes(), the one method a chooser implements for all of them. A QList of a derived pointer
 * type does not convert to QList<KyNode*>, though each pointer in it does, so the lists are copied
 * element by element. Those pointer conversions need the complete element classes, hence the
 * includes.
 */
#include "interface/kynodeselectioninterface.h"

#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kynode.h"
#include "elements/kyskeleton.h"

namespace {

template <typename T>
QList<KyNode*> kyNodesOf(QListIterator<T*>& it)
{
    QList<KyNode*> nodes;
    for (it.toFront(); it.hasNext();)
        nodes.append(it.next());
    return nodes;
}

// Wraps the list in a local iterator so that both forms share one copying loop.
template <typename T>
QList<KyNode*> kyNodesOf(const QList<T*>& list)
{
    QListIterator<T*> it(list);
    return kyNodesOf(it);
}

} // namespace

KyNodeSelectionInterface::~KyNodeSelectionInterface() = default;

void KyNodeSelectionInterface::setNodeList(const QList<KyNode*>& nodes)
{
    setNodes(nodes);
}

void KyNodeSelectionInterface::setNodeList(QListIterator<KyNode*>& it)
{
    setNodes(kyNodesOf(it));
}

void KyNodeSelectionInterface::setNodeList(QListIterator<KyBone*>& it)
{
    setNodes(kyNodesOf(it));
}

void KyNodeSelectionInterface::setNodeList(const QList<KyBone*>& nodes)
{
    setNodes(kyNodesOf(nodes));
}

void KyNodeSelectionInterface::setNodeList(QListIterator<KyCamera*>& it)
{
    setNodes(kyNodesOf(it));
}

void KyNodeSelectionInterface::setNodeList(const QList<KyCamera*>& nodes)
{
    setNodes(kyNodesOf(nodes));
}

void KyNodeSelectionInterface::setNodeList(QListIterator<KyLight*>& it)
{
    setNodes(kyNodesOf(it));
}

void KyNodeSelectionInterface::setNodeList(const QList<KyLight*>& nodes)
{
    setNodes(kyNodesOf(nodes));
}

void KyNodeSelectionInterface::setNodeList(QListIterator<KySkeleton*>& it)
{
    setNodes(kyNodesOf(it));
}

void KyNodeSelectionInterface::setNodeList(const QList<KySkeleton*>& nodes)
{
    setNodes(kyNodesOf(nodes));
}
