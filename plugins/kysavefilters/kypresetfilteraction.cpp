/*
 * Refreshes the tool tip once when the action is made and again after each key change, when the
 * base already has the new key.
 */
#include "kypresetfilteraction.h"

#include "kysavefiltertooltip.h"

KyPresetFilterAction::KyPresetFilterAction(const char* filterClassName) : KySaveFilterAction(filterClassName)
{
    KySaveFilterToolTip::refresh(this);
}

KyPresetFilterAction::~KyPresetFilterAction() = default;

void KyPresetFilterAction::setAccel(const QKeySequence& key)
{
    KySaveFilterAction::setAccel(key);
    KySaveFilterToolTip::refresh(this);
}
