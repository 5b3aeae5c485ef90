#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Turns layout files of the layouts folder into menu entries that restore them.
class KYCORE_EXPORT KyAddLayoutAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAddLayoutAction();
    ~KyAddLayoutAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
