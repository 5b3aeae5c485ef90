#pragma once

#include "actions/kycreateitemaction.h"

// "New Primitive...": runs the primitive dialog, which creates the primitive when accepted.
class KyPrimitiveAction : public KyCreateItemAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPrimitiveAction();
    ~KyPrimitiveAction() override;

protected:
    void setAccel(const QKeySequence& key) override;

protected slots:
    void executeAction() override;

private:
    // The help texts again, followed by the accelerator in parentheses when there is one.
    void updateToolTip();
};
