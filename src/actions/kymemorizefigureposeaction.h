#pragma once

#include "actions/kymemorizeaction.h"
#include "base/kycoreexport.h"

// Memorize the Selected Figure's Pose, as one undo step.
class KYCORE_EXPORT KyMemorizeFigurePoseAction : public KyMemorizeAction
{
    Q_OBJECT
public:
    KyMemorizeFigurePoseAction();
    ~KyMemorizeFigurePoseAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
