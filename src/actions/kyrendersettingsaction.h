/*
 * Declares a command that owns no dialog and no settings; its slot asks the render manager to show
 * them.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the render settings dialog.
class KYCORE_EXPORT KyRenderSettingsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyRenderSettingsAction();
    ~KyRenderSettingsAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
