#pragma once

#include "actions/kyzeroaction.h"
#include "base/kycoreexport.h"

// Zero the Selected Figure's Pose, as one undo step.
class KYCORE_EXPORT KyZeroFigurePoseAction : public KyZeroAction
{
    Q_OBJECT
public:
    KyZeroFigurePoseAction();
    ~KyZeroFigurePoseAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
