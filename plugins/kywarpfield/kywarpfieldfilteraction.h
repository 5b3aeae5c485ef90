#pragma once

#include "actions/kysavefilteraction.h"

// Saves a Warpfield preset from the menus.
class KyWarpFieldFilterAction : public KySaveFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWarpFieldFilterAction();
    ~KyWarpFieldFilterAction() override;

protected:
    void setAccel(const QKeySequence& key) override;
};
