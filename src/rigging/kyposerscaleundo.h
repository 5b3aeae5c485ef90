#pragma once

#include "rigging/kyposersmoothscale.h"
#include "rigging/kytposerparamundo.h"
#include <array>

// The four zone ends of a smooth scale.
class KyPoserScaleUndo : public KyTPoserParamUndo<KyPoserSmoothScale, std::array<float, 4>, 20>
{
public:
    explicit KyPoserScaleUndo(KyPoserSmoothScale* param);
};
