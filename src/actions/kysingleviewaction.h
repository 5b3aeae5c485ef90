/*
 * Declares a viewport action that adds only its construction to the base.
 */
#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows one viewport.
class KYCORE_EXPORT KySingleViewAction : public KyViewPortAction
{
    Q_OBJECT
public:
    KySingleViewAction();
    ~KySingleViewAction() override;
};
