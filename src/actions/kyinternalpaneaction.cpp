#include "actions/kyinternalpaneaction.h"

#include "actions/kyacceltips.h"

KyInternalPaneAction::KyInternalPaneAction(const char* paneClassName)
    : KyPaneAction(paneClassName)
{
}

KyInternalPaneAction::~KyInternalPaneAction() = default;

void KyInternalPaneAction::init()
{
    KyPaneAction::init();
    // Finding the pane gives the action its description, which resets the tips: the help texts
    // and the key go on them again.
    updateAccelTips();
}

void KyInternalPaneAction::setAccel(const QKeySequence& key)
{
    KyPaneAction::setAccel(key);
    updateAccelTips();
}

void KyInternalPaneAction::updateAccelTips()
{
    KyAccelTips::update(this);
}
