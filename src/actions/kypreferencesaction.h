/*
 * Adds a menu group, a default key and the slot that opens the dialog to KyInternalAction, and
 * holds no state.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the preferences dialog.
class KYCORE_EXPORT KyPreferencesAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyPreferencesAction();
    ~KyPreferencesAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
