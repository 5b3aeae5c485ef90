#pragma once

#include "kypresetfilteraction.h"

// Saves a light preset from the menus.
class KyLightFilterAction : public KyPresetFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyLightFilterAction();
    ~KyLightFilterAction() override;
};
