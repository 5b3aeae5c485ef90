#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Base of the commands that lock or unlock properties of the selected nodes.
class KYCORE_EXPORT KyLockAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyLockAction() override;

protected:
    KyLockAction(const QString& text, const QString& description);
};
