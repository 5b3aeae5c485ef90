#include "actions/kyredoaction.h"

#include "base/kyundostack.h"

KyRedoAction::KyRedoAction()
    : KyAction(tr("&Redo"), tr("Redo the Previous Action"))
{
    if (kyUndoStack) {
        connect(kyUndoStack, &KyUndoStack::redoAvailable, this, &QAction::setEnabled);
        connect(kyUndoStack, &KyUndoStack::redoCaptionChanged, this, &KyRedoAction::updateCaption);
        setEnabled(kyUndoStack->canRedo());
        updateCaption(kyUndoStack->getRedoCaption());
    }
    setCaptionToolTip(QStringLiteral(""));
}

KyRedoAction::~KyRedoAction() = default;

void KyRedoAction::executeAction()
{
    if (kyUndoStack)
        kyUndoStack->redo();
}

void KyRedoAction::updateCaption(const QString& caption)
{
    setText(tr("&Redo ") + caption);
    setCaptionToolTip(caption);
}
