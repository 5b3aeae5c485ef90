#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Closes the selected rows of the hierarchy pane with everything below them.
class KYCORE_EXPORT KyHPCloseSelectedAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPCloseSelectedAction();
    ~KyHPCloseSelectedAction() override;


protected slots:
    void executeAction() override;
};
