#pragma once

#include "actions/kyzeroaction.h"
#include "base/kycoreexport.h"

// Zero the Selected Figure, as one undo step.
class KYCORE_EXPORT KyZeroFigureAction : public KyZeroAction
{
    Q_OBJECT
public:
    KyZeroFigureAction();
    ~KyZeroFigureAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
