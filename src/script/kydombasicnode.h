#pragma once

#include "base/kycoreexport.h"
#include "script/kydomnode.h"

// A node of no other kind; the wrapper of every null node a DOM operation gives back.
class KYCORE_EXPORT KyDomBasicNode : public KyDomNode
{
    Q_OBJECT

public:
    // Holds a null node.
    KyDomBasicNode();
    explicit KyDomBasicNode(const QDomNode& node);
    ~KyDomBasicNode() override;
};
