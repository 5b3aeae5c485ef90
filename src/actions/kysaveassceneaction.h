#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Saves the scene to a file the user names.
class KYCORE_EXPORT KySaveAsSceneAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySaveAsSceneAction();
    ~KySaveAsSceneAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
