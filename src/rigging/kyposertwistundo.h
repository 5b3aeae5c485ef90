#pragma once

#include "rigging/kyposertwistparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <tuple>

// The blend zone of a twist and whether it applies: the snapshot of an edit.
class KYCORE_EXPORT KyPoserTwistUndo : public KyTPoserParamUndo<KyPoserTwistParam, std::tuple<float, float, bool>, 38>
{
public:
    explicit KyPoserTwistUndo(KyPoserTwistParam* param);
};
