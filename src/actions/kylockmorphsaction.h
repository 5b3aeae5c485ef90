#pragma once

#include "actions/kylockaction.h"
#include "base/kycoreexport.h"

// Locks the morph properties of the selected nodes.
class KYCORE_EXPORT KyLockMorphsAction : public KyLockAction
{
    Q_OBJECT
public:
    KyLockMorphsAction();
    ~KyLockMorphsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
