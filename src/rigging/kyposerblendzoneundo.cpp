/*
 * Gives the undo template a getter and a setter, so start and end return together through
 * setBlendZone().
 */
#include "rigging/kyposerblendzoneundo.h"

KyPoserBlendZoneUndo::KyPoserBlendZoneUndo(KyPoserTwistParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserTwistParam& p) -> std::pair<float, float> { return {p.getStart(), p.getEnd()}; },
          [](KyPoserTwistParam& p, const std::pair<float, float>& v) { p.setBlendZone(v.first, v.second); })
{
}
