#pragma once

#include "rigging/kyposerjointparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// The outer sphere's matrix of a parameter.
class KYCORE_EXPORT KyPoserJointStaticMatUndo : public KyTPoserParamUndo<KyPoserJointParam, KyMatrix4, 68>
{
public:
    explicit KyPoserJointStaticMatUndo(KyPoserJointParam* param);
};
