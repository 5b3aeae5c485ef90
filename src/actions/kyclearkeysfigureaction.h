#pragma once

#include "actions/kyclearkeysaction.h"
#include "base/kycoreexport.h"

// Clear all animation on the Selected Figure, as one undo step.
class KYCORE_EXPORT KyClearKeysFigureAction : public KyClearKeysAction
{
    Q_OBJECT
public:
    KyClearKeysFigureAction();
    ~KyClearKeysFigureAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
