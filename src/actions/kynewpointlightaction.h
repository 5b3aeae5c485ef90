#pragma once

#include "actions/kyinternalcreateitemaction.h"
#include "base/kycoreexport.h"

// Asks for the name and placement of a new point light and makes it.
class KYCORE_EXPORT KyNewPointLightAction : public KyInternalCreateItemAction
{
    Q_OBJECT
public:
    KyNewPointLightAction();
    ~KyNewPointLightAction() override;

protected slots:
    void executeAction() override;
};
