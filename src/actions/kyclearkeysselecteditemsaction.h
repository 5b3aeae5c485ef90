#pragma once

#include "actions/kyclearkeysaction.h"
#include "base/kycoreexport.h"

// Clear all animation from the Selected Item(s), as one undo step.
class KYCORE_EXPORT KyClearKeysSelectedItemsAction : public KyClearKeysAction
{
    Q_OBJECT
public:
    KyClearKeysSelectedItemsAction();
    ~KyClearKeysSelectedItemsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
