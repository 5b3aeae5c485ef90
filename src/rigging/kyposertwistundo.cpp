/*
 * Swaps start, end and flag as one value; restoring goes through two setters, the zone first and
 * then the flag.
 */
#include "rigging/kyposertwistundo.h"

KyPoserTwistUndo::KyPoserTwistUndo(KyPoserTwistParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserTwistParam& p) -> std::tuple<float, float, bool> { return {p.getStart(), p.getEnd(), p.applyBlend()}; },
          [](KyPoserTwistParam& p, const std::tuple<float, float, bool>& v) { p.setBlendZone(std::get<0>(v), std::get<1>(v)); p.setApplyBlend(std::get<2>(v)); })
{
}
