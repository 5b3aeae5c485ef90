#pragma once

#include "rigging/kyposerjointparam.h"
#include "rigging/kytposerparamundo.h"


// The inner sphere's matrix of a parameter.
class KyPoserJointDynamicMatUndo : public KyTPoserParamUndo<KyPoserJointParam, KyMatrix4, 68>
{
public:
    explicit KyPoserJointDynamicMatUndo(KyPoserJointParam* param);
};
