#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the list of the loaded plug-ins and of the libraries that failed to load.
class KYCORE_EXPORT KyAboutPluginsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAboutPluginsAction();
    ~KyAboutPluginsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
