#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Deletes custom style presets with their restore scripts.
class KYCORE_EXPORT KyDeleteStyleAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyDeleteStyleAction();
    ~KyDeleteStyleAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
