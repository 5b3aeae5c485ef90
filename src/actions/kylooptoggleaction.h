/*
 * Declares an Animation command that adds a group and an action to KyInternalAction and holds no
 * data.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Switches looping playback on or off.
class KYCORE_EXPORT KyLoopToggleAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyLoopToggleAction();
    ~KyLoopToggleAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
