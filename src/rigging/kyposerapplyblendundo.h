#pragma once

#include "rigging/kyposertwistparam.h"
#include "rigging/kytposerparamundo.h"


// Whether a twist fades in along its axis.
class KyPoserApplyBlendUndo : public KyTPoserParamUndo<KyPoserTwistParam, bool, 5>
{
public:
    explicit KyPoserApplyBlendUndo(KyPoserTwistParam* param);
};
