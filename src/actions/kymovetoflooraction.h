#pragma once

#include "actions/kyscriptaction.h"
#include "base/kycoreexport.h"

// Sets the selected items down on the floor, through the installation's script.
class KYCORE_EXPORT KyMoveToFloorAction : public KyScriptAction
{
    Q_OBJECT
public:
    KyMoveToFloorAction();
    ~KyMoveToFloorAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;
};
