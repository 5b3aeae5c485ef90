/*
 * Restores every float and integer property of the selected nodes through KyRestoreAction, by
 * default with Ctrl+E.
 */
#include "actions/kyrestoreselecteditemsaction.h"

KyRestoreSelectedItemsAction::KyRestoreSelectedItemsAction()
    : KyRestoreAction(tr("Restore Selected Items"), tr("Restore the Selected Item(s)"))
{
    updateAccelTips();
}

KyRestoreSelectedItemsAction::~KyRestoreSelectedItemsAction() = default;

QString KyRestoreSelectedItemsAction::getActionGroup() const
{
    return tr("Parameters");
}

QKeySequence KyRestoreSelectedItemsAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+E"), QKeySequence::PortableText);
}

void KyRestoreSelectedItemsAction::executeAction()
{
    // SelectedItems keeps the run to the selected nodes, so one selected bone does not restore its
    // whole figure.
    run(QStringLiteral("Restore Selected Items"), SelectedItems, AllProperties);
}
