#pragma once

#include "base/kycoreexport.h"
#include "properties/kyfloatpropertyclipboard.h"

#include <QtCore/QPointer>

class KyNode;
class KyNumericNodeProperty;

// The keys of a numeric-node property with the node it is bound to, for pasting onto another
// numeric-node property.
class KYCORE_EXPORT KyNNPropertyClipboard : public KyFloatPropertyClipboard
{
    Q_OBJECT
public:
    explicit KyNNPropertyClipboard(const KyNumericNodeProperty* source);
    ~KyNNPropertyClipboard() override;

    KyNode* getNode() const;

public slots:
    // The keys and then the node; 0x60 for a target that is no numeric-node property.
    unsigned int paste(KyProperty* prop) override;

private:
    // Weak: a node deleted meanwhile is pasted as null.
    QPointer<KyNode> m_node;
};
