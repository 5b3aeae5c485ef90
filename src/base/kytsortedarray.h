#pragma once

#include "base/kymemory.h"
#include "base/kytblockarray.h"
#include "base/kytcontainersupport.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cstring>
#include <type_traits>

template <class T>
class KyTSimpleArray;

// Ascending array of plain data without duplicates (when filled through add), searched by
// bisection: vertex and face indices, vertex pairs, node-distance records. The storage is one raw
// block from the core's allocator; elements are never constructed or destroyed.
template <class T>
class KyTSortedArray
{
    static_assert(std::is_trivially_copyable_v<T>, "KyTSortedArray holds plain data only");

public:
    explicit KyTSortedArray(int blockSize = 16)
    {
        if (blockSize < 1) {
            qWarning("Invalid block size specified in KyTSortedArray::KyTSortedArray()");
            blockSize = 1;
        }
        m_blockSize = blockSize;
    }

    KyTSortedArray(const KyTSortedArray& other)
        : m_blockSize(other.m_blockSize)
    {
        *this = other;
    }

    virtual ~KyTSortedArray() { kyFree(m_values); }

    int count() const { return m_count; }
    int getCapacity() const { return m_capacity; }
    // The ascending storage, for callers that fill or renumber it in place and keep it ascending.
    const T* getValues() const { return m_values; }
    T* getValuesUnlocked() const { return m_values; }
    void clear() { m_count = 0; }

    const T& operator[](int i) const
    {
        if (i >= 0 && i < m_count) [[likely]]
            return m_values[i];
        qWarning("Index out of range in KyTSortedArray::operator[]");
        return m_count > 0 ? m_values[0] : kyTContainerFallback<T>();
    }

    // True when v is present, with its index; otherwise false with the index where v belongs.
    bool findPosition(const T& v, int& index) const
    {
        int low = 0;
        int high = m_count - 1;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            const T& element = m_values[mid];
            if (element == v) {
                index = mid;
                return true;
            }
            if (v < element)
                high = mid - 1;
            else
                low = mid + 1;
        }
        index = low;
        return false;
    }

    int add(const T& v)
    {
        // Most lists are filled in ascending order: a value above the last goes behind it without
        // a search.
        if (m_count == 0 || m_values[m_count - 1] < v) [[likely]] {
            const T copy = v;
            if (m_count >= m_capacity)
                addSpace(m_blockSize);
            m_values[m_count] = copy;
            return m_count++;
        }
        int index = 0;
        if (findPosition(v, index))
            return index;
        const T copy = v;
        if (m_count >= m_capacity)
            addSpace(m_blockSize);
        std::memmove(static_cast<void*>(m_values + index + 1), m_values + index,
                     size_t(m_count - index) * sizeof(T));
        m_values[index] = copy;
        ++m_count;
        return index;
    }

    bool remove(const T& v)
    {
        int index = 0;
        if (!findPosition(v, index))
            return false;
        removeByIndex(index, 1);
        return true;
    }

    void removeByIndex(int start, int n)
    {
        kyTContainerRemoveRaw(m_values, m_count, start, n,
                              "Index out of range in KyTSortedArray::removeByIndex()",
                              "Too many items specified for remove in KyTSortedArray::removeByIndex()");
    }

    bool preSize(int n)
    {
        n = kyTContainerCount(n, "preSize");
        if (n <= m_capacity)
            return true;
        return addSpace(std::max(n - m_capacity, m_blockSize));
    }

    bool setCount(int n)
    {
        n = kyTContainerCount(n, "setCount");
        preSize(n);
        m_count = n;
        return true;
    }

    KyTSortedArray& operator=(const KyTSortedArray& other)
    {
        if (&other == this)
            return *this;
        m_count = 0;
        if (other.m_capacity > m_capacity)
            addSpace(other.m_capacity - m_capacity);
        if (other.m_count > 0)
            std::memcpy(static_cast<void*>(m_values), other.m_values, size_t(other.m_count) * sizeof(T));
        m_count = other.m_count;
        m_blockSize = other.m_blockSize;
        return *this;
    }

    // Takes the block array's elements and sorts them ascending with a heap sort; duplicates stay.
    KyTSortedArray& operator=(const KyTBlockArray<T>& other)
    {
        const int n = other.count();
        m_count = 0;
        if (n > m_capacity)
            addSpace(n - m_capacity);
        other.copyTo(m_values);
        m_count = n;
        if (n >= 2) {
            std::make_heap(m_values, m_values + n);
            std::sort_heap(m_values, m_values + n);
        }
        return *this;
    }

private:
    friend class KyTSimpleArray<T>;

    bool addSpace(int n)
    {
        const int capacity = kyTContainerGrownCapacity(m_capacity, n, sizeof(T));
        T* values = static_cast<T*>(kyMalloc(size_t(capacity) * sizeof(T)));
        if (!values)
            throw QString::fromLatin1("Out of Memory");
        if (m_count > 0)
            std::memcpy(static_cast<void*>(values), m_values, size_t(m_count) * sizeof(T));
        kyFree(m_values);
        m_values = values;
        m_capacity = capacity;
        return true;
    }

    int m_count = 0;
    int m_capacity = 0;
    int m_blockSize = 16;
    T* m_values = nullptr;
};
