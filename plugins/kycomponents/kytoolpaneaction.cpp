#include "kytoolpaneaction.h"

KyToolPaneAction::KyToolPaneAction()
    : KyPaneAction("KyToolPane")
{
    setCaptionToolTip(QString());
}

KyToolPaneAction::~KyToolPaneAction() = default;

void KyToolPaneAction::init()
{
    KyPaneAction::init();
    // Finding the pane gives the action its description, which the tips must show.
    setCaptionToolTip(QString());
}

void KyToolPaneAction::setAccel(const QKeySequence& key)
{
    KyPaneAction::setAccel(key);
    setCaptionToolTip(QString());
}
