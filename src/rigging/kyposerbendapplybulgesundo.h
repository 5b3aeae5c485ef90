#pragma once

#include "rigging/kyposerbendparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// Whether a bend swells the flesh.
class KYCORE_EXPORT KyPoserBendApplyBulgesUndo : public KyTPoserParamUndo<KyPoserBendParam, bool, 5>
{
public:
    explicit KyPoserBendApplyBulgesUndo(KyPoserBendParam* param);
};
