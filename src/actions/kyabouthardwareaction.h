#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the report of the OpenGL features the viewports can use.
class KYCORE_EXPORT KyAboutHardwareAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAboutHardwareAction();
    ~KyAboutHardwareAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
