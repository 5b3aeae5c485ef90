#pragma once

#include "rigging/kyposersmoothscale.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// Whether a smooth scale's zones apply.
class KYCORE_EXPORT KyPoserApplyZoneUndo : public KyTPoserParamUndo<KyPoserSmoothScale, bool, 5>
{
public:
    explicit KyPoserApplyZoneUndo(KyPoserSmoothScale* param);
};
