#pragma once

#include "actions/kyzeroaction.h"
#include "base/kycoreexport.h"

// Zero the Selected Figure's Morphs, as one undo step.
class KYCORE_EXPORT KyZeroFigureMorphsAction : public KyZeroAction
{
    Q_OBJECT
public:
    KyZeroFigureMorphsAction();
    ~KyZeroFigureMorphsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
