#pragma once

#include "kypresetfilteraction.h"

// Saves a pose preset from the menus.
class KyPoseFilterAction : public KyPresetFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoseFilterAction();
    ~KyPoseFilterAction() override;
};
