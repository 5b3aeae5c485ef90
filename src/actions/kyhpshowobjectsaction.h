#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Shows or hides the objects in the hierarchy pane; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPShowObjectsAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPShowObjectsAction();
    ~KyHPShowObjectsAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
