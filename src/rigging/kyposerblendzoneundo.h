#pragma once

#include "rigging/kyposertwistparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <utility>

// The start and end of a twist's blend zone.
class KYCORE_EXPORT KyPoserBlendZoneUndo : public KyTPoserParamUndo<KyPoserTwistParam, std::pair<float, float>, 12>
{
public:
    explicit KyPoserBlendZoneUndo(KyPoserTwistParam* param);
};
