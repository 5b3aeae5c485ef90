/*
 * Records both sphere matrices as one pair, dynamic first, so one undo puts both back through
 * setMatrices.
 */
#include "rigging/kyposerjointmatundo.h"

KyPoserJointMatUndo::KyPoserJointMatUndo(KyPoserJointParam* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserJointParam& p) -> std::pair<KyMatrix4, KyMatrix4> { return {p.getDynamicMatrix(), p.getStaticMatrix()}; },
          [](KyPoserJointParam& p, const std::pair<KyMatrix4, KyMatrix4>& v) { p.setMatrices(v.first, v.second); })
{
}
