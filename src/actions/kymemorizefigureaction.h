#pragma once

#include "actions/kymemorizeaction.h"
#include "base/kycoreexport.h"

// Memorize the Selected Figure, as one undo step.
class KYCORE_EXPORT KyMemorizeFigureAction : public KyMemorizeAction
{
    Q_OBJECT
public:
    KyMemorizeFigureAction();
    ~KyMemorizeFigureAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
