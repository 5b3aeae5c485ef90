#pragma once

#include "kypresetfilteraction.h"

// Saves a camera preset from the menus.
class KyCameraFilterAction : public KyPresetFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCameraFilterAction();
    ~KyCameraFilterAction() override;
};
