/*
 * Gives the shared undo template the getter and setter through which it handles a parameter's
 * static matrix.
 */
#include "rigging/kyposerjointstaticmatundo.h"

KyPoserJointStaticMatUndo::KyPoserJointStaticMatUndo(KyPoserJointParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserJointParam& p) -> KyMatrix4 { return p.getStaticMatrix(); },
          [](KyPoserJointParam& p, const KyMatrix4& v) { p.setStaticMatrix(v); })
{
}
