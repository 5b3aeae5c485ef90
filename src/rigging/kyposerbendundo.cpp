/*
 * Hands the undo template two functions: one packs a bend's angles, bulges and apply flags into a
 * tuple, the other writes such a tuple back.
 */
#include "rigging/kyposerbendundo.h"

// Both functions must keep the same element order, or an undo would swap values.
KyPoserBendUndo::KyPoserBendUndo(KyPoserBendParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserBendParam& p) -> std::tuple<std::array<float, 4>, std::array<float, 4>, bool, bool> { return {std::array<float, 4>{p.getStaticA(), p.getDynamicB(), p.getDynamicC(), p.getStaticD()}, std::array<float, 4>{p.getPosLeftBulge(), p.getPosRightBulge(), p.getNegLeftBulge(), p.getNegRightBulge()}, p.applyAngles(), p.applyBulges()}; },
          [](KyPoserBendParam& p, const std::tuple<std::array<float, 4>, std::array<float, 4>, bool, bool>& v) { const auto& [a, b, aa, ab] = v; p.setAngles(a[0], a[1], a[2], a[3]); p.setBulges(b[0], b[1], b[2], b[3]); p.setApplyAngles(aa); p.setApplyBulges(ab); })
{
}
