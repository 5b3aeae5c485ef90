/*
 * Records the apply-matrices flag, reading and writing it through the parameter's own accessors.
 */
#include "rigging/kyposerjointapplymatsundo.h"

KyPoserJointApplyMatsUndo::KyPoserJointApplyMatsUndo(KyPoserJointParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserJointParam& p) -> bool { return p.applyMatrices(); },
          [](KyPoserJointParam& p, const bool& v) { p.setApplyMatrices(v); })
{
}
