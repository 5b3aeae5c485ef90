/*
 * Ties the menu action to its filter by the class name KyMaterialsFilter.
 */
#include "kymaterialsfilteraction.h"

KyMaterialsFilterAction::KyMaterialsFilterAction() : KyPresetFilterAction("KyMaterialsFilter")
{
}

KyMaterialsFilterAction::~KyMaterialsFilterAction() = default;
