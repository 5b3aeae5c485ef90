#pragma once

#include "actions/kypropertiesaction.h"
#include "base/kycoreexport.h"

// Sets the properties it reaches back to their default values at the current scene time.
class KYCORE_EXPORT KyRestoreAction : public KyPropertiesAction
{
    Q_OBJECT
public:
    ~KyRestoreAction() override;

    // The value at the current scene time goes back to the default value.
    static void restore(KyProperty* prop, KyNode* node);

protected:
    KyRestoreAction(const QString& text, const QString& description);

    // One run over nodes as one undo step under caption.
    void run(const QString& caption, NodeSet nodes, PropertyScope scope);
};
