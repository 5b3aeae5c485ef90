#pragma once

#include "render/kymaterial.h"

// A material class that scripts cannot make, for presets whose stored class is not available.
class KyTestMaterial : public KyMaterial
{
    Q_OBJECT
public:
    KyTestMaterial() = default;
};
