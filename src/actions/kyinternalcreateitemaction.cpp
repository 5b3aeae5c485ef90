/*
 * Rebuilds the tips of create-item commands when their key changes.
 */
#include "actions/kyinternalcreateitemaction.h"

#include "actions/kyacceltips.h"

KyInternalCreateItemAction::KyInternalCreateItemAction(const QString& text, const QString& description)
    : KyCreateItemAction(text, description)
{
}

KyInternalCreateItemAction::~KyInternalCreateItemAction() = default;

void KyInternalCreateItemAction::setAccel(const QKeySequence& key)
{
    // The base must have the new key before the tips are made, or they would show the old one.
    KyCreateItemAction::setAccel(key);
    updateAccelTips();
}

void KyInternalCreateItemAction::updateAccelTips()
{
    KyAccelTips::update(this);
}
