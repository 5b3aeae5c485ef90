#include "actions/kyinternalaction.h"

#include "actions/kyacceltips.h"

KyInternalAction::KyInternalAction(const QString& text, const QString& description)
    : KyAction(text, description)
{
}

KyInternalAction::~KyInternalAction() = default;

void KyInternalAction::setAccel(const QKeySequence& key)
{
    KyAction::setAccel(key);
    updateAccelTips();
}

void KyInternalAction::updateAccelTips()
{
    KyAccelTips::update(this);
}
