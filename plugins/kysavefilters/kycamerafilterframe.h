#pragma once

#include "kyscenepresetframe.h"

// The options page of a camera preset.
class KyCameraFilterFrame : public KyScenePresetFrame
{
    Q_OBJECT
public:
    KyCameraFilterFrame();
    ~KyCameraFilterFrame() override;
};
