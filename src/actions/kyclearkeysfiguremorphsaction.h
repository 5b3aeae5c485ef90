#pragma once

#include "actions/kyclearkeysaction.h"
#include "base/kycoreexport.h"

// Clear all animation from the Selected Figure's Morphs, as one undo step.
class KYCORE_EXPORT KyClearKeysFigureMorphsAction : public KyClearKeysAction
{
    Q_OBJECT
public:
    KyClearKeysFigureMorphsAction();
    ~KyClearKeysFigureMorphsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
