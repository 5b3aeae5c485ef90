/*
 * Reads the four swellings as one array, positive pair before negative and left before right, as
 * setBulges expects them.
 */
#include "rigging/kyposerbendbulgesundo.h"

KyPoserBendBulgesUndo::KyPoserBendBulgesUndo(KyPoserBendParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserBendParam& p) -> std::array<float, 4> { return {p.getPosLeftBulge(), p.getPosRightBulge(), p.getNegLeftBulge(), p.getNegRightBulge()}; },
          [](KyPoserBendParam& p, const std::array<float, 4>& v) { p.setBulges(v[0], v[1], v[2], v[3]); })
{
}
