#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Opens the selected rows of the hierarchy pane with everything below them.
class KYCORE_EXPORT KyHPExpandSelectedAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPExpandSelectedAction();
    ~KyHPExpandSelectedAction() override;


protected slots:
    void executeAction() override;
};
