#pragma once

#include "actions/kypropertiesaction.h"
#include "base/kycoreexport.h"

// Sets the properties it reaches to neutral values at the current scene time.
class KYCORE_EXPORT KyZeroAction : public KyPropertiesAction
{
    Q_OBJECT
public:
    ~KyZeroAction() override;

    // Neutral values at the current scene time: 1 for the node's four scale controls, 0 for
    // any other float; switches on, the subdivision level "mrmlevel" as it is, 0 for any other int.
    static void zero(KyProperty* prop, KyNode* node);

protected:
    KyZeroAction(const QString& text, const QString& description);

    // One run over nodes as one undo step under caption.
    void run(const QString& caption, NodeSet nodes, PropertyScope scope);
};
