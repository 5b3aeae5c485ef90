#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Removes every camera of the scene; enabled while there is one, from the first change of the
// cameras on.
class KYCORE_EXPORT KyDeleteAllCamerasAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyDeleteAllCamerasAction();
    ~KyDeleteAllCamerasAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;

private slots:
    void updateCameras();
};
