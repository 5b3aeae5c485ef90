/*
 * Reads a bend's angles as one array in the order A, B, C, D, in which setAngles takes them back.
 */
#include "rigging/kyposerbendanglesundo.h"

KyPoserBendAnglesUndo::KyPoserBendAnglesUndo(KyPoserBendParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserBendParam& p) -> std::array<float, 4> { return {p.getStaticA(), p.getDynamicB(), p.getDynamicC(), p.getStaticD()}; },
          [](KyPoserBendParam& p, const std::array<float, 4>& v) { p.setAngles(v[0], v[1], v[2], v[3]); })
{
}
