/*
 * Declares a Help command that supplies its texts, group and action and takes everything else from
 * KyInternalAction.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the web site's user forums.
class KYCORE_EXPORT KyKAVForumsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyKAVForumsAction();
    ~KyKAVForumsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
