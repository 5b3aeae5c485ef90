/*
 * Declares an action that adds a group and an executeAction() to KyInternalAction.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the backdrop's options dialog.
class KYCORE_EXPORT KyBackdropAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyBackdropAction();
    ~KyBackdropAction() override;

    QString getActionGroup() const override;

protected slots:
    // Does nothing without a scene or a backdrop.
    void executeAction() override;
};
