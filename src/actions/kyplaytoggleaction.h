#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Starts real-time playback, or pauses it while it runs.
class KYCORE_EXPORT KyPlayToggleAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyPlayToggleAction();
    ~KyPlayToggleAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
