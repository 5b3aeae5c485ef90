#pragma once

#include "base/kyrefcounteditem.h"
#include "base/kyscriptownership.h"

#include <type_traits>

class QObject;

// Holds one reference of a reference-counted item while it points at one. Shared pointers are
// values: every copy, in an array or a Qt list, owns its own reference. Pointing one at an item
// that a script made takes the item from the script: the references count it from then on.
template <class T>
class KyTSharedPointer
{
public:
    KyTSharedPointer() = default;
    KyTSharedPointer(T* item)
        : m_item(item)
    {
        if (m_item) {
            m_item->ref();
            take(m_item);
        }
    }
    KyTSharedPointer(const KyTSharedPointer& other)
        : m_item(other.m_item)
    {
        if (m_item)
            m_item->ref();
    }
    ~KyTSharedPointer()
    {
        if (m_item)
            m_item->unref();
    }

    KyTSharedPointer& operator=(const KyTSharedPointer& other) { return *this = other.m_item; }
    // Taking the item already held changes nothing, so the only reference does not delete it.
    KyTSharedPointer& operator=(T* item)
    {
        if (item == m_item)
            return *this;
        if (item) {
            item->ref();
            take(item);
        }
        T* old = m_item;
        m_item = item;
        if (old)
            old->unref();
        return *this;
    }

    T* operator->() const { return m_item; }
    T& operator*() const { return *m_item; }
    // The raw pointer; comparisons with raw pointers, null and other shared pointers go through it.
    operator T*() const { return m_item; }
    T* getPointer() const { return m_item; }
    bool isNull() const { return !m_item; }

private:
    static void take(T* item)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            KyScriptOwnership::take(const_cast<std::remove_const_t<T>*>(item));
    }

    T* m_item = nullptr;
};
