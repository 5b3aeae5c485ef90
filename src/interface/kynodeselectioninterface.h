#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>

class KyBone;
class KyCamera;
class KyLight;
class KyNode;
class KySkeleton;

// What an owner sees of a node chooser: it hands over the nodes to offer and reads back the one
// chosen. The chooser holds plain pointers; the scene owns the nodes.
class KYCORE_EXPORT KyNodeSelectionInterface
{
public:
    virtual ~KyNodeSelectionInterface();

    virtual void clear() = 0;
    // The edited values differ: the chooser shows a mixed state until a node is shown or picked.
    virtual void setIndeterminate() = 0;
    // Shows node as chosen without reporting a choice.
    virtual void selectNode(KyNode* node) = 0;
    virtual KyNode* getCurrent() const = 0;

    void setNodeList(const QList<KyNode*>& nodes);
    // The iterator forms copy from the list's first node whatever the iterator stands at, and
    // leave it at the end.
    void setNodeList(QListIterator<KyNode*>& it);
    void setNodeList(QListIterator<KyBone*>& it);
    void setNodeList(const QList<KyBone*>& nodes);
    void setNodeList(QListIterator<KyCamera*>& it);
    void setNodeList(const QList<KyCamera*>& nodes);
    void setNodeList(QListIterator<KyLight*>& it);
    void setNodeList(const QList<KyLight*>& nodes);
    void setNodeList(QListIterator<KySkeleton*>& it);
    void setNodeList(const QList<KySkeleton*>& nodes);

protected:
    virtual void setNodes(const QList<KyNode*>& nodes) = 0;
};
