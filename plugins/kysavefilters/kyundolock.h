#pragma once

#include "base/kyundostack.h"

// Locks the global undo stack for the life of the object, so that nothing a definition script
// does meanwhile is recorded.
class KyUndoLock
{
public:
    KyUndoLock()
    {
        if (kyUndoStack)
            kyUndoStack->lock();
    }
    ~KyUndoLock()
    {
        if (kyUndoStack)
            kyUndoStack->unlock();
    }
    KyUndoLock(const KyUndoLock&) = delete;
    KyUndoLock& operator=(const KyUndoLock&) = delete;
};
