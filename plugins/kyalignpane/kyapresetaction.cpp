/*
 * Finds the pane through KyAlignPane::find() and calls its reset(); when there is no pane it logs
 * a warning and changes nothing.
 */
#include "kyapresetaction.h"

#include "kyalignpane.h"

KyAPResetAction::KyAPResetAction()
    : KyAction(tr("Reset Options"), tr("Reset Options in the Align Tab"))
{
}

KyAPResetAction::~KyAPResetAction() = default;

QString KyAPResetAction::getActionGroup() const
{
    return QStringLiteral("Align");
}

void KyAPResetAction::executeAction()
{
    KyAlignPane* pane = KyAlignPane::find();
    if (!pane) {
        qWarning("No KyAlignPane instance found in KyAPResetAction::executeAction()");
        return;
    }
    pane->reset();
}
