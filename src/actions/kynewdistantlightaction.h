#pragma once

#include "actions/kyinternalcreateitemaction.h"
#include "base/kycoreexport.h"

// Asks for the name and placement of a new distant light and makes it.
class KYCORE_EXPORT KyNewDistantLightAction : public KyInternalCreateItemAction
{
    Q_OBJECT
public:
    KyNewDistantLightAction();
    ~KyNewDistantLightAction() override;

protected slots:
    void executeAction() override;
};
