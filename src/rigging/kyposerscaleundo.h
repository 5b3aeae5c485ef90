#pragma once

#include "rigging/kyposersmoothscale.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <array>

// The four zone ends of a smooth scale.
class KYCORE_EXPORT KyPoserScaleUndo : public KyTPoserParamUndo<KyPoserSmoothScale, std::array<float, 4>, 20>
{
public:
    explicit KyPoserScaleUndo(KyPoserSmoothScale* param);
};
