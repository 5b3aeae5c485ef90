#pragma once

#include "kybxadapter.h"
#include "kybxnode.h"

class KyNode;

// What the adapters of placed nodes (props, cameras, lights, bones) share: the node's transform,
// orientation and origin, and the props among its children.
template <class Interface>
class KyBxPlacedNode : public KyBxAdapter<Interface>
{
public:
    explicit KyBxPlacedNode(KyNode* node) : m_node(node) {}

    void getLocalTransform(float pos[3], float rot[4], float scale[9]) override
    {
        kyBxGuardVoid([&]() { KyBxNode::localTransform(m_node, pos, rot, scale); });
    }
    void getOrientation(float rot[4]) override
    {
        kyBxGuardVoid([&]() { KyBxNode::orientation(m_node, rot); });
    }
    void getOrigin(float pos[3]) override
    {
        kyBxGuardVoid([&]() { KyBxNode::origin(m_node, pos); });
    }
    int getNumChildProps() override
    {
        return kyBxGuard(0, [this]() { return int(KyBxNode::childProps(m_node).size()); });
    }
    IKyBxProp* getChildProp(int index) override
    {
        return kyBxGuard<IKyBxProp*>(nullptr, [&]() { return KyBxNode::childProp(m_node, index); });
    }

protected:
    KyNode* m_node;
};
