#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelementclipboard.h"

#include <memory>

class KyNode;

// The values of a node's properties and, when it has an object, of its object's, to be pasted
// onto another node. Made by KyNode::copyToClipboard().
class KYCORE_EXPORT KyNodeClipboard : public KyElementClipboard
{
    Q_OBJECT
    friend class KyNode;

public:
    ~KyNodeClipboard() override;

public slots:
    // 0x60 for no target and for one that is not a node.
    unsigned int paste(KyElement* target) override;

protected:
    explicit KyNodeClipboard(const KyNode* node);

private:
    std::unique_ptr<KyElementClipboard> m_objectClipboard;
};

