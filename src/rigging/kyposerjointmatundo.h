#pragma once

#include "rigging/kyposerjointparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <utility>

// Both sphere matrices of a parameter: the snapshot of an edit.
class KYCORE_EXPORT KyPoserJointMatUndo : public KyTPoserParamUndo<KyPoserJointParam, std::pair<KyMatrix4, KyMatrix4>, 132>
{
public:
    explicit KyPoserJointMatUndo(KyPoserJointParam* param);
};
