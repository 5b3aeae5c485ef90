#pragma once

#include "actions/kylimitsaction.h"
#include "base/kycoreexport.h"

// Turns the rotation limits of the selection off.
class KYCORE_EXPORT KyLimitsOffAction : public KyLimitsAction
{
    Q_OBJECT
public:
    KyLimitsOffAction();
    ~KyLimitsOffAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
