#pragma once

#include "rigging/kyposertwistparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// Whether a twist fades in along its axis.
class KYCORE_EXPORT KyPoserApplyBlendUndo : public KyTPoserParamUndo<KyPoserTwistParam, bool, 5>
{
public:
    explicit KyPoserApplyBlendUndo(KyPoserTwistParam* param);
};
