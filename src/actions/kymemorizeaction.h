#pragma once

#include "actions/kypropertiesaction.h"
#include "base/kycoreexport.h"

// Makes the current values of the properties it reaches their default values.
class KYCORE_EXPORT KyMemorizeAction : public KyPropertiesAction
{
    Q_OBJECT
public:
    ~KyMemorizeAction() override;

    // The default value takes the raw value at the current scene time, without controllers.
    static void memorize(KyProperty* prop, KyNode* node);

protected:
    KyMemorizeAction(const QString& text, const QString& description);

    // One run over nodes as one undo step under caption.
    void run(const QString& caption, NodeSet nodes, PropertyScope scope);
};
