/*
 * Runs the inherited clearing over the selected items with no limit on the kind of property.
 */
#include "actions/kyclearkeysselecteditemsaction.h"

KyClearKeysSelectedItemsAction::KyClearKeysSelectedItemsAction()
    : KyClearKeysAction(tr("Clear Selected Items"), tr("Clear all animation from the Selected Item(s)"))
{
    updateAccelTips();
}

KyClearKeysSelectedItemsAction::~KyClearKeysSelectedItemsAction() = default;

QString KyClearKeysSelectedItemsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyClearKeysSelectedItemsAction::executeAction()
{
    // SelectedItems takes the selection itself, where Clear Figure passes SelectedFigures.
    run(QStringLiteral("Clear Selected Items"), SelectedItems, AllProperties);
}
