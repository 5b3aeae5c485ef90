#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Keeps the main window above other windows while on; it follows the main window's flag however
// that is changed.
class KYCORE_EXPORT KyAlwaysOnTopAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAlwaysOnTopAction();
    ~KyAlwaysOnTopAction() override;

    QString getActionGroup() const override;

protected slots:
    void toggleAction(bool onOff) override;
};
