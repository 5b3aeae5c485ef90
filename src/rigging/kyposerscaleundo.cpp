/*
 * Gives the swap in KyTPoserParamUndo a getter and setter that share the order loEnd, loStart,
 * hiStart, hiEnd.
 */
#include "rigging/kyposerscaleundo.h"

KyPoserScaleUndo::KyPoserScaleUndo(KyPoserSmoothScale* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserSmoothScale& p) -> std::array<float, 4> { return {p.getLoEnd(), p.getLoStart(), p.getHiStart(), p.getHiEnd()}; },
          [](KyPoserSmoothScale& p, const std::array<float, 4>& v) { p.setSmoothZones(v[0], v[1], v[2], v[3]); })
{
}
