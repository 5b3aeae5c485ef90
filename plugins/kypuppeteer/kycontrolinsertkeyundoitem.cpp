/*
 * Undoes a key's insertion by removing it, and redoes it by inserting.
 */
#include "kycontrolinsertkeyundoitem.h"

KyControlInsertKeyUndoItem::~KyControlInsertKeyUndoItem() = default;

void KyControlInsertKeyUndoItem::undo()
{
    removeStoredKey();
}

void KyControlInsertKeyUndoItem::redo()
{
    insertStoredKey();
}
