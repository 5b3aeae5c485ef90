#pragma once

#include "base/kycoreexport.h"
#include "properties/kypropertyclipboard.h"

#include <QtCore/QPointer>

class KyNode;
class KyNodeProperty;

// The node a node property refers to now, taken when the clipboard is made, for setting on
// another node property.
class KYCORE_EXPORT KyNodePropertyClipboard : public KyPropertyClipboard
{
    Q_OBJECT
public:
    explicit KyNodePropertyClipboard(const KyNodeProperty* source);
    ~KyNodePropertyClipboard() override;

    KyNode* getNode() const;

public slots:
    // Sets the node on the target now; 0x60 for a target that is no node property.
    unsigned int paste(KyProperty* prop) override;

private:
    // Weak: a node deleted meanwhile is pasted as null.
    QPointer<KyNode> m_node;
};
