/*
 * Runs the undo stack's undo and keeps its own enabled state and text in step with the stack. The
 * constructor reads both once, and the stack's signals update them from then on. Without a stack,
 * running the action does nothing.
 */
#include "actions/kyundoaction.h"

#include "base/kyundostack.h"

KyUndoAction::KyUndoAction()
    : KyAction(tr("&Undo"), tr("Undo the Last Action"))
{
    if (kyUndoStack) {
        connect(kyUndoStack, &KyUndoStack::undoAvailable, this, &KyAction::setEnabled);
        connect(kyUndoStack, &KyUndoStack::undoCaptionChanged, this, &KyUndoAction::updateCaption);
        setEnabled(kyUndoStack->canUndo());
        updateCaption(kyUndoStack->getUndoCaption());
    }
    setCaptionToolTip(QStringLiteral(""));
}

KyUndoAction::~KyUndoAction() = default;

QString KyUndoAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyUndoAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Z"), QKeySequence::PortableText);
}

void KyUndoAction::setAccel(const QKeySequence& key)
{
    KyAction::setAccel(key);
    setCaptionToolTip(QStringLiteral(""));
}

void KyUndoAction::executeAction()
{
    if (kyUndoStack)
        kyUndoStack->undo();
}

void KyUndoAction::updateCaption(const QString& caption)
{
    // The caption "Move" gives "&Undo Move", where the ampersand makes U the mnemonic.
    setText(tr("&Undo ") + caption);
    setCaptionToolTip(caption);
}
