#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Switches the image manager's automatic refresh; its check mark is the manager's state.
class KYCORE_EXPORT KyAutoRefreshImagesAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAutoRefreshImagesAction();
    ~KyAutoRefreshImagesAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
