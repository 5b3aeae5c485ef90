#pragma once

#include "rigging/kyposerjointparam.h"
#include "rigging/kytposerparamundo.h"


// The outer sphere's matrix of a parameter.
class KyPoserJointStaticMatUndo : public KyTPoserParamUndo<KyPoserJointParam, KyMatrix4, 68>
{
public:
    explicit KyPoserJointStaticMatUndo(KyPoserJointParam* param);
};
