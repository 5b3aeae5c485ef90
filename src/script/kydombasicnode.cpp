/*
 * Wraps a node under the type BaseNode, null unless one is given.
 */
#include "script/kydombasicnode.h"

KyDomBasicNode::KyDomBasicNode() : KyDomBasicNode(QDomNode())
{
}

KyDomBasicNode::KyDomBasicNode(const QDomNode& node) : KyDomNode(BaseNode, node)
{
}

KyDomBasicNode::~KyDomBasicNode() = default;
