/*
 * Keeps one heap block of T whose first m_count slots are in use, while the rest, up to
 * m_capacity, are spare. Appending copies items in behind the used ones and moves everything to a
 * bigger block when they do not fit; removal closes the gap but keeps the block, and clear() frees
 * it. Copies are built through append(), moves through swap().
 */
#pragma once

#include "u3d.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <new>
#include <utility>

// A growable array that grows by at least eight items at a time. Misuse is warned about and
// tolerated, so that a writer never stops on a bad index; a failed allocation throws.
template <typename T>
class U3DTList : public U3D
{
public:
    U3DTList() = default;
    U3DTList(const U3DTList& other)
    {
        if (other.m_count > 0)
            append(other.m_items, other.m_count);
    }
    U3DTList& operator=(const U3DTList& other)
    {
        if (this != &other) {
            clear();
            if (other.m_count > 0)
                append(other.m_items, other.m_count);
        }
        return *this;
    }
    U3DTList(U3DTList&& other) noexcept { swap(other); }
    // Leaves this list's old items in other, which frees them when it goes.
    U3DTList& operator=(U3DTList&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~U3DTList() { delete[] m_items; }

    int count() const { return m_count; }
    const T* data() const { return m_items; }

    // A bad index falls back to item 0, and an empty list first gains a default item to refer to,
    // even through the const version.
    T& operator[](int index)
    {
        if (index < 0 || index >= m_count) {
            qWarning("Index out of range in U3DTList::operator[]");
            index = 0;
            if (m_count == 0)
                append(T());
        }
        return m_items[index];
    }
    const T& operator[](int index) const { return const_cast<U3DTList&>(*this)[index]; }

    void append(const T& item) { append(&item, 1); }
    void append(const T* items, int count)
    {
        if (count < 1) {
            qWarning("Less than one item specified for adding in U3DTList::append()");
            return;
        }
        // With eight of eight slots in use, one more item gives 8 + max(8, 1) = 16 slots, and
        // twenty more give 28.
        if (m_count + count > m_capacity)
            grow(m_capacity + std::max(kyGrowth, count));
        for (int i = 0; i < count; ++i)
            m_items[m_count + i] = items[i];
        m_count += count;
    }
    void removeByIndex(int start, int count)
    {
        if (start < 0 || start >= m_count) {
            qWarning("Invalid starting index specified in U3DTList::removeByIndex()");
            return;
        }
        if (count > m_count - start) {
            qWarning("Too many items specified for removal in U3DTList::removeByIndex()");
            count = m_count - start;
        }
        // Removing two of five items at index 1 moves items 3 and 4 into slots 1 and 2.
        for (int i = start; i + count < m_count; ++i)
            m_items[i] = std::move(m_items[i + count]);
        m_count -= count;
    }
    void clear()
    {
        delete[] m_items;
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

private:
    static constexpr int kyGrowth = 8;

    void swap(U3DTList& other) noexcept
    {
        std::swap(m_items, other.m_items);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
    }

    void grow(int capacity)
    {
        // Nothrow new reports failure as null, before the old block is touched, so the list still
        // holds its items when the QString is thrown.
        T* items = new (std::nothrow) T[size_t(capacity)];
        if (!items)
            throw QString(QStringLiteral("Out of Memory"));
        for (int i = 0; i < m_count; ++i)
            items[i] = std::move(m_items[i]);
        delete[] m_items;
        m_items = items;
        m_capacity = capacity;
    }

    T* m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};
