#pragma once

#include "actions/kyclearkeysaction.h"
#include "base/kycoreexport.h"

// Clear all animation from the Selected Item(s) Transforms, as one undo step.
class KYCORE_EXPORT KyClearKeysTransformsAction : public KyClearKeysAction
{
    Q_OBJECT
public:
    KyClearKeysTransformsAction();
    ~KyClearKeysTransformsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
