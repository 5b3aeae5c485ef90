#pragma once

#include "base/kycoreexport.h"

// Base of the objects that several owners share (geometry, maps, materials, textures, content
// files …). The count lives in the object, so shared pointers made independently from the same raw
// pointer agree on it. It changes without atomic operations: shared items belong to the GUI
// thread.
class KYCORE_EXPORT KyRefCountedItem
{
public:
    KyRefCountedItem() = default;
    // A copy is a new item: it starts without references.
    KyRefCountedItem(const KyRefCountedItem&) {}
    KyRefCountedItem& operator=(const KyRefCountedItem&) { return *this; }
    virtual ~KyRefCountedItem();

    void ref() { ++m_refCount; }
    // Drops one reference; the item deletes itself when the last one goes.
    void unref()
    {
        if (--m_refCount == 0)
            delete this;
    }
    int getRefCount() const { return m_refCount; }
    bool isUnique() const { return m_refCount < 2; }
    bool isShared() const { return m_refCount > 1; }

private:
    int m_refCount = 0;
};
