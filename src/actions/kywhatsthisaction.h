#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Enters the interactive what's-this mode: the next click on a control shows its help text.
class KYCORE_EXPORT KyWhatsThisAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyWhatsThisAction();
    ~KyWhatsThisAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
