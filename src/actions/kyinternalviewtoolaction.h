#pragma once

#include "actions/kyviewtoolaction.h"
#include "base/kycoreexport.h"

// The toggle of a built-in view tool: its tips come from the help texts and show the current key.
class KYCORE_EXPORT KyInternalViewToolAction : public KyViewToolAction
{
    Q_OBJECT
public:
    ~KyInternalViewToolAction() override;

protected:
    explicit KyInternalViewToolAction(const char* toolClassName);

    void setAccel(const QKeySequence& key) override;
    // The help texts, then the current key; every constructor ends with it.
    void updateAccelTips();
};
