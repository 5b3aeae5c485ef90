#pragma once

#include "actions/kysavefilteraction.h"

// Saves a pose preset from the menus; its tool tip carries its key.
class KyPoseFilterAction : public KySaveFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoseFilterAction();
    ~KyPoseFilterAction() override;

protected:
    void setAccel(const QKeySequence& key) override;
};
