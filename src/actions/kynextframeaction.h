/*
 * Declares a command without state that overrides only its group and its execution, leaving the
 * default shortcut inherited.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Steps the time one frame on.
class KYCORE_EXPORT KyNextFrameAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyNextFrameAction();
    ~KyNextFrameAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
