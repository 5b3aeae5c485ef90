#pragma once

#include "kycontrolkeyundoitem.h"

// The insertion of one drag-point key.
class KyControlInsertKeyUndoItem : public KyControlKeyUndoItem
{
public:
    using KyControlKeyUndoItem::KyControlKeyUndoItem;
    ~KyControlInsertKeyUndoItem() override;

    void undo() override;
    void redo() override;
};
