#pragma once

#include "kyscenepresetframe.h"

// The options page of a light preset.
class KyLightFilterFrame : public KyScenePresetFrame
{
    Q_OBJECT
public:
    KyLightFilterFrame();
    ~KyLightFilterFrame() override;
};
