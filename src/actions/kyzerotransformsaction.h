#pragma once

#include "actions/kyzeroaction.h"
#include "base/kycoreexport.h"

// Zero the Selected Item(s) Transforms, as one undo step.
class KYCORE_EXPORT KyZeroTransformsAction : public KyZeroAction
{
    Q_OBJECT
public:
    KyZeroTransformsAction();
    ~KyZeroTransformsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
