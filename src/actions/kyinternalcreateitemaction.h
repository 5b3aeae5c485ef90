#pragma once

#include "actions/kycreateitemaction.h"
#include "base/kycoreexport.h"

// Base of the built-in create-item commands, with the tips of the other built-in commands.
class KYCORE_EXPORT KyInternalCreateItemAction : public KyCreateItemAction
{
    Q_OBJECT
public:
    ~KyInternalCreateItemAction() override;

protected:
    KyInternalCreateItemAction(const QString& text, const QString& description);

    void setAccel(const QKeySequence& key) override;
    // The help texts, then the current key; every constructor ends with it.
    void updateAccelTips();
};
