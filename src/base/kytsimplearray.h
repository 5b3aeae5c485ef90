#pragma once

#include "base/kymemory.h"
#include "base/kytcontainersupport.h"
#include "base/kytsortedarray.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

// Growable array of plain data copied byte for byte: positions, normals, weights, indices. One raw
// block from the core's allocator, so a module may grow an array that another frees; elements are
// never constructed or destroyed. Growth is linear, by the grow size.
template <class T>
class KyTSimpleArray
{
    static_assert(std::is_trivially_copyable_v<T>, "KyTSimpleArray holds plain data only");

public:
    explicit KyTSimpleArray(int growSize = 16)
    {
        if (growSize < 1) {
            qWarning("Invalid block grow size specified in KyTSimpleArray::KyTSimpleArray()");
            growSize = 1;
        }
        m_growSize = growSize;
    }

    KyTSimpleArray(const KyTSimpleArray& other)
        : m_growSize(other.m_growSize)
    {
        append(other);
    }

    ~KyTSimpleArray() { kyFree(m_values); }

    KyTSimpleArray& operator=(const KyTSimpleArray& other)
    {
        copyValues(other);
        return *this;
    }
    void copyValues(const KyTSimpleArray& other)
    {
        if (&other == this)
            return;
        m_count = 0;
        append(other);
        m_growSize = other.m_growSize;
    }

    KyTSimpleArray& operator=(const KyTSortedArray<T>& other)
    {
        copyValues(other);
        return *this;
    }
    void copyValues(const KyTSortedArray<T>& other)
    {
        m_count = 0;
        append(other.m_count, other.m_values);
    }

    int count() const { return m_count; }
    const T* getValues() const { return m_values; }
    T* getValuesUnlocked() const { return m_values; }
    int getGrowSize() const { return m_growSize; }
    // Elements the storage holds room for; a caller that appends one at a time may pre-size by more
    // than the grow size.
    int getCapacity() const { return m_capacity; }
    void setGrowSize(int n) { m_growSize = n; }
    // Bytes the array occupies: its storage and the array record itself.
    qint64 getSize() const { return qint64(m_capacity) * qint64(sizeof(T)) + qint64(sizeof(*this)); }

    T& operator[](int i) { return element(i, "Illegal array index in KyTSimpleArray::operator[]"); }
    const T& operator[](int i) const
    {
        return element(i, "Illegal array index in KyTSimpleArray::operator[]");
    }
    T& at(int i) { return element(i, "Illegal array index in KyTSimpleArray::at()"); }
    const T& at(int i) const { return element(i, "Illegal array index in KyTSimpleArray::at()"); }

    bool append(T v)
    {
        if (m_count >= m_capacity) [[unlikely]]
            addSpace(growStep(), true);
        m_values[m_count++] = v;
        return true;
    }

    bool append(int n, const T* values)
    {
        if (n < 0) {
            qWarning("Less than one item specified for adding in KyTSimpleArray::append()");
            return true;
        }
        if (n == 0)
            return true;
        if (int64_t(m_count) + n > m_capacity) {
            if (kyTContainerHolds(m_values, m_capacity, values)) {
                // The values would go with the old block.
                const std::vector<T> copy(values, values + n);
                return append(n, copy.data());
            }
            addSpace(std::max(n, growStep()), true);
        }
        std::memcpy(static_cast<void*>(m_values + m_count), values, size_t(n) * sizeof(T));
        m_count += n;
        return true;
    }

    bool append(const KyTSimpleArray& other) { return append(other.m_count, other.m_values); }

    int appendIfUnique(T v)
    {
        const int index = find(v);
        if (index >= 0)
            return index;
        append(v);
        return m_count - 1;
    }

    // An index below 0 counts as 0; one at or beyond the count appends.
    bool insert(int i, T v)
    {
        if (m_count >= m_capacity)
            addSpace(growStep(), true);
        if (i < 0)
            i = 0;
        if (i < m_count) {
            std::memmove(static_cast<void*>(m_values + i + 1), m_values + i,
                         size_t(m_count - i) * sizeof(T));
            m_values[i] = v;
        } else {
            m_values[m_count] = v;
        }
        ++m_count;
        return true;
    }

    int find(T v) const
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_values[i] == v)
                return i;
        }
        return -1;
    }

    bool remove(T v)
    {
        const int index = find(v);
        if (index < 0)
            return false;
        removeByIndex(index, 1);
        return true;
    }

    void removeByIndex(int start, int n)
    {
        kyTContainerRemoveRaw(m_values, m_count, start, n,
                              "Index out of range in KyTSimpleArray::removeByIndex()",
                              "Too many items specified for remove in KyTSimpleArray::removeByIndex()");
    }

    void removeFromEnd(int n)
    {
        if (n > m_count) {
            qWarning("Too many items specified for remove in KyTSimpleArray::removeFromEnd()");
            n = m_count;
        }
        if (n > 0)
            m_count -= n;
    }

    void clear() { m_count = 0; }

    bool preSize(int n, bool copy = true)
    {
        n = kyTContainerCount(n, "preSize");
        if (n <= m_capacity)
            return true;
        return addSpace(std::max(n - m_capacity, growStep()), copy);
    }

    bool setCount(int n, bool copy = true)
    {
        n = kyTContainerCount(n, "setCount");
        preSize(n, copy);
        m_count = n;
        return true;
    }

    void freeUnusedMemory()
    {
        if (m_count >= m_capacity)
            return;
        T* values = nullptr;
        if (m_count > 0) {
            values = static_cast<T*>(kyMalloc(size_t(m_count) * sizeof(T)));
            if (!values)
                throw QString::fromLatin1("Out of Memory");
            std::memcpy(static_cast<void*>(values), m_values, size_t(m_count) * sizeof(T));
        }
        kyFree(m_values);
        m_values = values;
        m_capacity = m_count;
    }

private:
    // setGrowSize takes any value; growth always makes room for at least one element.
    int growStep() const { return m_growSize > 0 ? m_growSize : 1; }

    T& element(int i, const char* text) const
    {
        if (i >= 0 && i < m_count) [[likely]]
            return m_values[i];
        return outOfRange(text);
    }

    // Indexing an empty simple array throws its message as a plain character string; a bad index
    // into a filled one warns and gives the first element.
    [[gnu::noinline, gnu::cold]] T& outOfRange(const char* text) const
    {
        if (m_count < 1)
            throw text;
        qWarning("%s", text);
        return m_values[0];
    }

    bool addSpace(int n, bool copy)
    {
        const int capacity = kyTContainerGrownCapacity(m_capacity, n, sizeof(T));
        T* values = static_cast<T*>(kyMalloc(size_t(capacity) * sizeof(T)));
        if (!values)
            throw QString::fromLatin1("Out of Memory");
        if (copy && m_count > 0)
            std::memcpy(static_cast<void*>(values), m_values, size_t(m_count) * sizeof(T));
        kyFree(m_values);
        m_values = values;
        m_capacity = capacity;
        return true;
    }

    int m_count = 0;
    int m_capacity = 0;
    int m_growSize = 16;
    T* m_values = nullptr;
};
