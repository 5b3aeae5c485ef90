#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Shows a new about screen centred on the default screen; the screen deletes itself when closed.
class KYCORE_EXPORT KyAboutKavStudioAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAboutKavStudioAction();
    ~KyAboutKavStudioAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
