/*
 * Starts the inherited run() for the selected items with all their properties; the name passed to
 * it is a plain literal, not a translated text like those in the constructor.
 */
#include "actions/kymemorizeselecteditemsaction.h"

KyMemorizeSelectedItemsAction::KyMemorizeSelectedItemsAction()
    : KyMemorizeAction(tr("Memorize Selected Items"), tr("Memorize the Selected Item(s)"))
{
    updateAccelTips();
}

KyMemorizeSelectedItemsAction::~KyMemorizeSelectedItemsAction() = default;

QString KyMemorizeSelectedItemsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyMemorizeSelectedItemsAction::executeAction()
{
    run(QStringLiteral("Memorize Selected Items"), SelectedItems, AllProperties);
}
