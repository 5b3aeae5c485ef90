/*
 * Hands KyTPoserParamUndo a getter and a setter for a twist's applyBlend flag.
 */
#include "rigging/kyposerapplyblendundo.h"

KyPoserApplyBlendUndo::KyPoserApplyBlendUndo(KyPoserTwistParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserTwistParam& p) -> bool { return p.applyBlend(); },
          [](KyPoserTwistParam& p, const bool& v) { p.setApplyBlend(v); })
{
}
