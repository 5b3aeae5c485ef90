#pragma once

#include "actions/kyzeroaction.h"
#include "base/kycoreexport.h"

// Zero the Selected Item(s), as one undo step.
class KYCORE_EXPORT KyZeroSelectedItemsAction : public KyZeroAction
{
    Q_OBJECT
public:
    KyZeroSelectedItemsAction();
    ~KyZeroSelectedItemsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
