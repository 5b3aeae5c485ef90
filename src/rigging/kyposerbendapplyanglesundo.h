/*
 * Binds KyTPoserParamUndo to one bool of KyPoserBendParam; setApplyAngles names this class when it
 * calls changeValue.
 */
#pragma once

#include "rigging/kyposerbendparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"


// Whether a bend's angular zones apply.
class KYCORE_EXPORT KyPoserBendApplyAnglesUndo : public KyTPoserParamUndo<KyPoserBendParam, bool, 5>
{
public:
    explicit KyPoserBendApplyAnglesUndo(KyPoserBendParam* param);
};
