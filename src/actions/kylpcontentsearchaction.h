#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Searches the disks for existing content and maps what it finds.
class KYCORE_EXPORT KyLPContentSearchAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyLPContentSearchAction();
    ~KyLPContentSearchAction() override;

protected slots:
    void executeAction() override;
};
