#pragma once

#include "kymaterialpresetframe.h"

// The options page of a shader preset.
class KyShaderFilterFrame : public KyMaterialPresetFrame
{
    Q_OBJECT
public:
    explicit KyShaderFilterFrame(QWidget* parent = nullptr);
    ~KyShaderFilterFrame() override;
};
