#pragma once

#include "kypresetfilteraction.h"

// Saves a character preset from the menus.
class KyCharacterFilterAction : public KyPresetFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCharacterFilterAction();
    ~KyCharacterFilterAction() override;
};
