#include "kypropertiespaneaction.h"

KyPropertiesPaneAction::KyPropertiesPaneAction()
    : KyPaneAction("KyPropertiesPane")
{
}

KyPropertiesPaneAction::~KyPropertiesPaneAction() = default;
