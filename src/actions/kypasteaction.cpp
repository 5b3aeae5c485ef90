/*
 * Applies the shared kyCopyData to the primary selection inside an undo hold, which ends in
 * cancel() on an error code and in accept() on success. The same object's dataChanged signal keeps
 * the enabled state current.
 */
#include "actions/kypasteaction.h"

#include "actions/kycopydata.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

KyPasteAction::KyPasteAction()
    : KyInternalAction(tr("Paste Settings"), tr("Paste settings to the primary selection"))
{
    connect(&kyCopyData, &KyCopyData::dataChanged, this, &KyPasteAction::updateEnabled);
    // The signal reports only later changes, so the state at construction has to be read once
    // here.
    updateEnabled();
    updateAccelTips();
}

KyPasteAction::~KyPasteAction() = default;

QString KyPasteAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyPasteAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+V"), QKeySequence::PortableText);
}

void KyPasteAction::executeAction()
{
    KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!primary)
        return;
    // Must exist before pasteTo() changes anything, so that the cancel below covers the whole
    // paste.
    KyUndoStackHold hold;
    const unsigned int code = kyCopyData.pasteTo(primary);
    if (code != KY_NO_ERROR) {
        // A failed paste is no step to undo: the cancel takes back what it had changed.
        hold.cancel();
        qWarning("%s in KyPasteAction::executeAction()", qUtf8Printable(getErrorMessage(code)));
        return;
    }
    hold.accept(tr("Paste Settings"));
}

void KyPasteAction::updateEnabled()
{
    setEnabled(kyCopyData.hasClipboard());
}
