#pragma once

#include "actions/kyinternalcreateitemaction.h"
#include "base/kycoreexport.h"

// Asks for the name and placement of a new camera and makes it.
class KYCORE_EXPORT KyNewCameraAction : public KyInternalCreateItemAction
{
    Q_OBJECT
public:
    KyNewCameraAction();
    ~KyNewCameraAction() override;

protected slots:
    void executeAction() override;
};
