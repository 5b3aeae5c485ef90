#pragma once

#include "actions/kypropertiesaction.h"
#include "base/kycoreexport.h"

// Base of the commands that lock or unlock properties of the selected nodes (the nodes
// themselves only: locking a selected skeleton leaves its bones as they are). Locking records no
// undo item, so a run leaves no undo step.
class KYCORE_EXPORT KyLockAction : public KyPropertiesAction
{
    Q_OBJECT
public:
    ~KyLockAction() override;

protected:
    KyLockAction(const QString& text, const QString& description);

    // One run over the selected nodes; caption names the step a recorded change would make.
    void run(const QString& caption, PropertyScope scope, bool lock);
};
