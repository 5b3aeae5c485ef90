#pragma once

#include "rigging/kyposerjointparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// The inner sphere's matrix of a parameter.
class KYCORE_EXPORT KyPoserJointDynamicMatUndo : public KyTPoserParamUndo<KyPoserJointParam, KyMatrix4, 68>
{
public:
    explicit KyPoserJointDynamicMatUndo(KyPoserJointParam* param);
};
