/*
 * Records the dynamic matrix alone; restoring it through setDynamicMatrix also marks the weights
 * out of date.
 */
#include "rigging/kyposerjointdynamicmatundo.h"

KyPoserJointDynamicMatUndo::KyPoserJointDynamicMatUndo(KyPoserJointParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserJointParam& p) -> KyMatrix4 { return p.getDynamicMatrix(); },
          [](KyPoserJointParam& p, const KyMatrix4& v) { p.setDynamicMatrix(v); })
{
}
