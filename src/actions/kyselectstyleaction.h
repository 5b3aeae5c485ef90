#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the dialog that chooses the interface style.
class KYCORE_EXPORT KySelectStyleAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySelectStyleAction();
    ~KySelectStyleAction() override;


protected slots:
    void executeAction() override;
};
