/*
 * Mirrors the redo side of the undo stack in a menu action. Signals of kyUndoStack drive the
 * enabled state and the text, and executeAction() calls back into the stack.
 */
#include "actions/kyredoaction.h"

#include "base/kyundostack.h"

KyRedoAction::KyRedoAction()
    : KyAction(tr("&Redo"), tr("Redo the Previous Action"))
{
    if (kyUndoStack) {
        connect(kyUndoStack, &KyUndoStack::redoAvailable, this, &KyAction::setEnabled);
        connect(kyUndoStack, &KyUndoStack::redoCaptionChanged, this, &KyRedoAction::updateCaption);
        // The signals report later changes only, so the present state is read once by hand.
        setEnabled(kyUndoStack->canRedo());
        updateCaption(kyUndoStack->getRedoCaption());
    }
    // Clears the caption that updateCaption() has just put into the tip.
    setCaptionToolTip(QStringLiteral(""));
}

KyRedoAction::~KyRedoAction() = default;

QString KyRedoAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyRedoAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Y"), QKeySequence::PortableText);
}

void KyRedoAction::setAccel(const QKeySequence& key)
{
    // The base class stores the key first, and the tip is rebuilt after it.
    KyAction::setAccel(key);
    setCaptionToolTip(QStringLiteral(""));
}

void KyRedoAction::executeAction()
{
    if (kyUndoStack)
        kyUndoStack->redo();
}

void KyRedoAction::updateCaption(const QString& caption)
{
    // A caption "Move" gives "&Redo Move"; an empty one leaves just the translated prefix.
    setText(tr("&Redo ") + caption);
    setCaptionToolTip(caption);
}
