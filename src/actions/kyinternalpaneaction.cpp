#include "actions/kyinternalpaneaction.h"

#include "actions/kyacceltips.h"

KyInternalPaneAction::KyInternalPaneAction(const char* paneClassName)
    : KyPaneAction(paneClassName)
{
}

KyInternalPaneAction::~KyInternalPaneAction() = default;

void KyInternalPaneAction::setAccel(const QKeySequence& key)
{
    KyPaneAction::setAccel(key);
    updateAccelTips();
}

void KyInternalPaneAction::updateAccelTips()
{
    KyAccelTips::update(this);
}
