/*
 * Declares a stateless command whose work is done in the executeAction() slot; it overrides no
 * default key.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Steps the time one frame back.
class KYCORE_EXPORT KyPrevFrameAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyPrevFrameAction();
    ~KyPrevFrameAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
