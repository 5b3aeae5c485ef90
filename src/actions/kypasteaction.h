#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Pastes the settings clipboard onto the primary selection as one undo step; enabled once something
// was copied.
class KYCORE_EXPORT KyPasteAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyPasteAction();
    ~KyPasteAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;

private slots:
    void updateEnabled();
};
