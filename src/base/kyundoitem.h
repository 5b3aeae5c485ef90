#pragma once

#include "base/kycoreexport.h"

// One recorded change. An item captures the previous state when it is made, just before its setter
// changes the value; undo() swaps the stored state with the current one, so the inherited redo()
// swaps it back. Items that cannot work by swapping override redo().
class KYCORE_EXPORT KyUndoItem
{
public:
    KyUndoItem() = default;
    virtual ~KyUndoItem();
    KyUndoItem(const KyUndoItem&) = delete;
    KyUndoItem& operator=(const KyUndoItem&) = delete;

    virtual void undo() = 0;
    virtual void redo();
    // Bytes of state the item keeps.
    virtual int size() const;
};
