/*
 * Undoes a key's removal by inserting it, and redoes it by removing.
 */
#include "kycontrolremovekeyundoitem.h"

KyControlRemoveKeyUndoItem::~KyControlRemoveKeyUndoItem() = default;

void KyControlRemoveKeyUndoItem::undo()
{
    insertStoredKey();
}

void KyControlRemoveKeyUndoItem::redo()
{
    removeStoredKey();
}
