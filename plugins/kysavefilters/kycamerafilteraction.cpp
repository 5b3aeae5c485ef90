/*
 * Ties the menu action to its filter by class name.
 */
#include "kycamerafilteraction.h"

KyCameraFilterAction::KyCameraFilterAction() : KyPresetFilterAction("KyCameraFilter")
{
}

KyCameraFilterAction::~KyCameraFilterAction() = default;
