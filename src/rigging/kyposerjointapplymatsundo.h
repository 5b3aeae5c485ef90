#pragma once

#include "rigging/kyposerjointparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// Whether a parameter's spheres confine its weights.
class KYCORE_EXPORT KyPoserJointApplyMatsUndo : public KyTPoserParamUndo<KyPoserJointParam, bool, 5>
{
public:
    explicit KyPoserJointApplyMatsUndo(KyPoserJointParam* param);
};
