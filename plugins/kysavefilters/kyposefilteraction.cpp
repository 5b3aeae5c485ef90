/*
 * Ties the menu action to its filter by the class name KyPoseFilter.
 */
#include "kyposefilteraction.h"

KyPoseFilterAction::KyPoseFilterAction() : KyPresetFilterAction("KyPoseFilter")
{
}

KyPoseFilterAction::~KyPoseFilterAction() = default;
