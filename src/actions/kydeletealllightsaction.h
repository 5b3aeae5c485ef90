#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Removes every light of the scene; enabled while there is one, from the first change of the lights on.
class KYCORE_EXPORT KyDeleteAllLightsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyDeleteAllLightsAction();
    ~KyDeleteAllLightsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;

private slots:
    void updateLights();
};
