#pragma once

#include "actions/kylockaction.h"
#include "base/kycoreexport.h"

// Unlocks the morph properties of the selected nodes.
class KYCORE_EXPORT KyUnlockMorphsAction : public KyLockAction
{
    Q_OBJECT
public:
    KyUnlockMorphsAction();
    ~KyUnlockMorphsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
