/*
 * Adds a default key to the inherited view tool action, which does the toggling itself.
 */
#pragma once

#include "actions/kyinternalviewtoolaction.h"
#include "base/kycoreexport.h"

// The toggle of the translate tool.
class KYCORE_EXPORT KyTranslateToolAction : public KyInternalViewToolAction
{
    Q_OBJECT
public:
    KyTranslateToolAction();
    ~KyTranslateToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
