#pragma once

#include "actions/kyrestoreaction.h"
#include "base/kycoreexport.h"

// Restore the Selected Item(s) Transforms, as one undo step.
class KYCORE_EXPORT KyRestoreTransformsAction : public KyRestoreAction
{
    Q_OBJECT
public:
    KyRestoreTransformsAction();
    ~KyRestoreTransformsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
