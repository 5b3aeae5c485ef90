#include "kypropertiespaneaction.h"

KyPropertiesPaneAction::KyPropertiesPaneAction()
    : KyPaneAction("KyPropertiesPane")
{
    setCaptionToolTip(QString());
}

KyPropertiesPaneAction::~KyPropertiesPaneAction() = default;

void KyPropertiesPaneAction::init()
{
    KyPaneAction::init();
    // Finding the pane gives the action its description, which the tips must show.
    setCaptionToolTip(QString());
}

void KyPropertiesPaneAction::setAccel(const QKeySequence& key)
{
    KyPaneAction::setAccel(key);
    setCaptionToolTip(QString());
}
