#pragma once

#include "actions/kylimitsaction.h"
#include "base/kycoreexport.h"

// Turns the rotation limits of the selection on.
class KYCORE_EXPORT KyLimitsOnAction : public KyLimitsAction
{
    Q_OBJECT
public:
    KyLimitsOnAction();
    ~KyLimitsOnAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
