#pragma once

#include "actions/kypropertiesaction.h"
#include "base/kycoreexport.h"

// Removes every animation key of the properties it reaches.
class KYCORE_EXPORT KyClearKeysAction : public KyPropertiesAction
{
    Q_OBJECT
public:
    ~KyClearKeysAction() override;

    // Every key of the property goes, whatever its kind.
    static void clearKeys(KyProperty* prop, KyNode* node);

protected:
    KyClearKeysAction(const QString& text, const QString& description);

    // One run over nodes as one undo step under caption.
    void run(const QString& caption, NodeSet nodes, PropertyScope scope);
};
