/*
 * Runs the shared zeroing over SelectedItems instead of whole figures, with the AllProperties
 * scope; the undo caption stays untranslated, unlike the action's own texts.
 */
#include "actions/kyzeroselecteditemsaction.h"

KyZeroSelectedItemsAction::KyZeroSelectedItemsAction()
    : KyZeroAction(tr("Zero Selected Items"), tr("Zero the Selected Item(s)"))
{
    updateAccelTips();
}

KyZeroSelectedItemsAction::~KyZeroSelectedItemsAction() = default;

QString KyZeroSelectedItemsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyZeroSelectedItemsAction::executeAction()
{
    run(QStringLiteral("Zero Selected Items"), SelectedItems, AllProperties);
}
