/*
 * Declares a command that adds no state to its base: its behaviour lies in the executeAction
 * override.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects the scene's figures alone.
class KYCORE_EXPORT KyHPSelectFiguresAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPSelectFiguresAction();
    ~KyHPSelectFiguresAction() override;


protected slots:
    void executeAction() override;
};
