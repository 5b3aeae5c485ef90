/*
 * Hands KyTPoserParamUndo a getter and a setter for a smooth scale's applyZones flag.
 */
#include "rigging/kyposerapplyzoneundo.h"

KyPoserApplyZoneUndo::KyPoserApplyZoneUndo(KyPoserSmoothScale* param)
    : KyTPoserParamUndo(
          param, [](const KyPoserSmoothScale& p) -> bool { return p.applyZones(); },
          [](KyPoserSmoothScale& p, const bool& v) { p.setApplyZones(v); })
{
}
