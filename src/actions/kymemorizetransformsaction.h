#pragma once

#include "actions/kymemorizeaction.h"
#include "base/kycoreexport.h"

// Memorize the Selected Item(s) Transforms, as one undo step.
class KYCORE_EXPORT KyMemorizeTransformsAction : public KyMemorizeAction
{
    Q_OBJECT
public:
    KyMemorizeTransformsAction();
    ~KyMemorizeTransformsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
