#pragma once

#include "actions/kyrestoreaction.h"
#include "base/kycoreexport.h"

// Restore the Selected Figure's Morphs, as one undo step.
class KYCORE_EXPORT KyRestoreFigureMorphsAction : public KyRestoreAction
{
    Q_OBJECT
public:
    KyRestoreFigureMorphsAction();
    ~KyRestoreFigureMorphsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
