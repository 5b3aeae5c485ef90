#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Deletes custom layout presets with their restore scripts; the layout files stay.
class KYCORE_EXPORT KyDeleteLayoutAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyDeleteLayoutAction();
    ~KyDeleteLayoutAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
