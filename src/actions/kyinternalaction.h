#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// Base of the built-in commands: their tips come from the help texts and show the current key.
class KYCORE_EXPORT KyInternalAction : public KyAction
{
    Q_OBJECT
public:
    ~KyInternalAction() override;

protected:
    KyInternalAction(const QString& text, const QString& description);

    void setAccel(const QKeySequence& key) override;
    // The help texts, then the current key; every constructor ends with it.
    void updateAccelTips();
};
