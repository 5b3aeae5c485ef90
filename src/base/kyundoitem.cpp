/*
 * Gives undo items their defaults: redo() repeats undo(), size() is 1.
 */
#include "base/kyundoitem.h"

KyUndoItem::~KyUndoItem() = default;

void KyUndoItem::redo()
{
    undo();
}

int KyUndoItem::size() const
{
    return 1;
}
