#pragma once

#include "actions/kyclearkeysaction.h"
#include "base/kycoreexport.h"

// Clear all animation for the Selected Figure's Pose, as one undo step.
class KYCORE_EXPORT KyClearKeysFigurePoseAction : public KyClearKeysAction
{
    Q_OBJECT
public:
    KyClearKeysFigurePoseAction();
    ~KyClearKeysFigurePoseAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
