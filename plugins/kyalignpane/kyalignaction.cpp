#include "kyalignaction.h"

#include "kyalignpane.h"

KyAlignAction::KyAlignAction()
    : KyAction(tr("Align Selected Nodes"), tr("Align Selected Nodes"))
{
}

KyAlignAction::~KyAlignAction() = default;

QString KyAlignAction::getActionGroup() const
{
    return QStringLiteral("Align");
}

void KyAlignAction::executeAction()
{
    // The options live only in the pane: without one there is nothing to apply.
    KyAlignPane* pane = KyAlignPane::find();
    if (!pane) {
        qWarning("No KyAlignPane instance found in KyAlignAction::executeAction()");
        return;
    }
    pane->onApply();
}
