/*
 * Hands KyTPoserParamUndo a getter and a setter for a bend's applyAngles flag.
 */
#include "rigging/kyposerbendapplyanglesundo.h"

KyPoserBendApplyAnglesUndo::KyPoserBendApplyAnglesUndo(KyPoserBendParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserBendParam& p) -> bool { return p.applyAngles(); },
          [](KyPoserBendParam& p, const bool& v) { p.setApplyAngles(v); })
{
}
