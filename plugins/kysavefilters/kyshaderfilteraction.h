#pragma once

#include "kypresetfilteraction.h"

// Saves a shader preset from the menus.
class KyShaderFilterAction : public KyPresetFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyShaderFilterAction();
    ~KyShaderFilterAction() override;
};
