#pragma once

#include "actions/kyinternalcreateitemaction.h"
#include "base/kycoreexport.h"

// Asks for the name and placement of a new spotlight and makes it.
class KYCORE_EXPORT KyNewSpotlightAction : public KyInternalCreateItemAction
{
    Q_OBJECT
public:
    KyNewSpotlightAction();
    ~KyNewSpotlightAction() override;

protected slots:
    void executeAction() override;
};
