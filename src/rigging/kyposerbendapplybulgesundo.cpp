/*
 * Hands KyTPoserParamUndo a getter and a setter for a bend's applyBulges flag.
 */
#include "rigging/kyposerbendapplybulgesundo.h"

KyPoserBendApplyBulgesUndo::KyPoserBendApplyBulgesUndo(KyPoserBendParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserBendParam& p) -> bool { return p.applyBulges(); },
          [](KyPoserBendParam& p, const bool& v) { p.setApplyBulges(v); })
{
}
