#pragma once

#include "actions/kyscriptaction.h"
#include "base/kycoreexport.h"

// Mirrors one side of the selected figure onto the other, through the installation's script.
class KYCORE_EXPORT KySymmetryAction : public KyScriptAction
{
    Q_OBJECT
public:
    KySymmetryAction();
    ~KySymmetryAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;
};
