#pragma once

#include "actions/kymemorizeaction.h"
#include "base/kycoreexport.h"

// Memorize the Selected Item(s), as one undo step.
class KYCORE_EXPORT KyMemorizeSelectedItemsAction : public KyMemorizeAction
{
    Q_OBJECT
public:
    KyMemorizeSelectedItemsAction();
    ~KyMemorizeSelectedItemsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
