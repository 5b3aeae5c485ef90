#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Saves the image of the last render; enabled while there is one.
class KYCORE_EXPORT KySaveLastRenderAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySaveLastRenderAction();
    ~KySaveLastRenderAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;

private slots:
    void updateEnabled(bool state);
};
