#pragma once

#include "actions/kyinternalcreateitemaction.h"
#include "base/kycoreexport.h"

// Asks for the name and placement of a new null node and makes it.
class KYCORE_EXPORT KyNewNodeAction : public KyInternalCreateItemAction
{
    Q_OBJECT
public:
    KyNewNodeAction();
    ~KyNewNodeAction() override;

protected slots:
    void executeAction() override;
};
