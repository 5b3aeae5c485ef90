#pragma once

#include "rigging/kyposerbendparam.h"
#include "rigging/kytposerparamundo.h"


// Whether a bend swells the flesh.
class KyPoserBendApplyBulgesUndo : public KyTPoserParamUndo<KyPoserBendParam, bool, 5>
{
public:
    explicit KyPoserBendApplyBulgesUndo(KyPoserBendParam* param);
};
