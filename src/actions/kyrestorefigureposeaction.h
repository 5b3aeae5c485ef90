#pragma once

#include "actions/kyrestoreaction.h"
#include "base/kycoreexport.h"

// Restore the Selected Figure's Pose, as one undo step.
class KYCORE_EXPORT KyRestoreFigurePoseAction : public KyRestoreAction
{
    Q_OBJECT
public:
    KyRestoreFigurePoseAction();
    ~KyRestoreFigurePoseAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
