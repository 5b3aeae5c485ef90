#pragma once

#include "kycontrolkeyundoitem.h"

// The removal of one drag-point key.
class KyControlRemoveKeyUndoItem : public KyControlKeyUndoItem
{
public:
    using KyControlKeyUndoItem::KyControlKeyUndoItem;
    ~KyControlRemoveKeyUndoItem() override;

    void undo() override;
    void redo() override;
};
