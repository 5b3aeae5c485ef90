/*
 * Rebuilds a view tool command's tips when its key changes.
 */
#include "actions/kyinternalviewtoolaction.h"

#include "actions/kyacceltips.h"

KyInternalViewToolAction::KyInternalViewToolAction(const char* toolClassName)
    : KyViewToolAction(toolClassName)
{
}

KyInternalViewToolAction::~KyInternalViewToolAction() = default;

void KyInternalViewToolAction::setAccel(const QKeySequence& key)
{
    KyViewToolAction::setAccel(key);
    // Comes after the base call, so that the tips are made from the new key.
    updateAccelTips();
}

void KyInternalViewToolAction::updateAccelTips()
{
    KyAccelTips::update(this);
}
