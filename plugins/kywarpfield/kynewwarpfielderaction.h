#pragma once

#include "actions/kycreateitemaction.h"

// "New Warpfielder...": makes a deformer on the selected nodes, as the pane's Create New does.
class KyNewWarpFielderAction : public KyCreateItemAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyNewWarpFielderAction();
    ~KyNewWarpFielderAction() override;

protected:
    void setAccel(const QKeySequence& key) override;

protected slots:
    void executeAction() override;
};
