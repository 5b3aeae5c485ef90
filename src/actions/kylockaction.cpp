/*
 * Turns the lock flag into one of two callbacks and passes it to runUndoable, which gets the
 * selected items and the caller's scope to apply it to.
 */
#include "actions/kylockaction.h"

#include "properties/kyproperty.h"

namespace {

void kyLockProperty(KyProperty* prop, KyNode*)
{
    prop->lock(true);
}

void kyUnlockProperty(KyProperty* prop, KyNode*)
{
    prop->lock(false);
}

} // namespace

KyLockAction::KyLockAction(const QString& text, const QString& description)
    : KyPropertiesAction(text, description)
{
}

KyLockAction::~KyLockAction() = default;

void KyLockAction::run(const QString& caption, PropertyScope scope, bool lock)
{
    runUndoable(caption, SelectedItems, scope, lock ? &kyLockProperty : &kyUnlockProperty);
}
