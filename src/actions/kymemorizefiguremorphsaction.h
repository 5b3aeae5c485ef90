#pragma once

#include "actions/kymemorizeaction.h"
#include "base/kycoreexport.h"

// Memorize the Selected Figure's Morphs, as one undo step.
class KYCORE_EXPORT KyMemorizeFigureMorphsAction : public KyMemorizeAction
{
    Q_OBJECT
public:
    KyMemorizeFigureMorphsAction();
    ~KyMemorizeFigureMorphsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
