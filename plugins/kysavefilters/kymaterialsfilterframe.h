#pragma once

#include "kymaterialpresetframe.h"

// The options page of a materials preset.
class KyMaterialsFilterFrame : public KyMaterialPresetFrame
{
    Q_OBJECT
public:
    explicit KyMaterialsFilterFrame(QWidget* parent = nullptr);
    ~KyMaterialsFilterFrame() override;
};
