#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Runs the dialog that chooses the interface layout.
class KYCORE_EXPORT KySelectLayoutAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySelectLayoutAction();
    ~KySelectLayoutAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
