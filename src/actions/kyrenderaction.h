#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Renders the scene with the render manager's own options.
class KYCORE_EXPORT KyRenderAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyRenderAction();
    ~KyRenderAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
