#pragma once

#include "base/kytcontainersupport.h"

#include <QtCore/QtGlobal>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Growable array of objects that are copied by assignment: Qt strings, shared pointers, records.
// Every slot of the storage holds a constructed element, also beyond the count: growth constructs
// whole blocks, and removal moves elements down by assignment without resetting the vacated slots,
// so whatever such a slot owns (a reference held by a shared pointer) is released only when the
// slot is overwritten or the array is destroyed. Growth is linear, by the block size.
//
// The fields are members rather than a private record: the array is a hot-path value type whose
// reads must cost what a plain pointer costs.
template <class T>
class KyTArray
{
public:
    explicit KyTArray(int blockSize = 8)
    {
        if (blockSize < 1) {
            qWarning("Invalid block size specified in KyTArray::KyTArray()");
            blockSize = 1;
        }
        m_blockSize = blockSize;
    }

    KyTArray(const KyTArray& other)
        : m_blockSize(other.m_blockSize)
    {
        if (other.m_count > 0)
            append(other.m_count, other.m_values);
    }

    virtual ~KyTArray() { delete[] m_values; }

    KyTArray& operator=(const KyTArray& other)
    {
        copyValues(other);
        return *this;
    }

    void copyValues(const KyTArray& other)
    {
        if (&other == this)
            return;
        clear();
        if (other.m_count > 0)
            append(other.m_count, other.m_values);
        m_blockSize = other.m_blockSize;
    }

    int count() const { return m_count; }
    int size() const { return m_count * int(sizeof(T)); }
    int getCapacity() const { return m_capacity; }
    bool isEmpty() const { return m_count < 1; }
    const T* getValues() const { return m_values; }
    T* getValuesUnlocked() const { return m_values; }

    T& operator[](int i) { return element(i, "Index out of range in KyTArray::operator[]"); }
    const T& operator[](int i) const
    {
        return element(i, "Index out of range in KyTArray::operator[] const");
    }
    T& at(int i) { return element(i, "Index out of range in KyTArray::at()"); }
    const T& at(int i) const { return element(i, "Index out of range in KyTArray::at() const"); }

    bool append(const T& v)
    {
        if (m_count >= m_capacity) [[unlikely]] {
            if (kyTContainerHolds(m_values, m_capacity, &v)) {
                const T copy(v);
                addSpace(m_blockSize, true);
                m_values[m_count++] = copy;
                return true;
            }
            addSpace(m_blockSize, true);
        }
        m_values[m_count++] = v;
        return true;
    }

    bool append(int n, const T* values)
    {
        if (n < 1) {
            qWarning("Less than one item specified for adding in KyTArray::append()");
            return true;
        }
        if (int64_t(m_count) + n > m_capacity) {
            if (kyTContainerHolds(m_values, m_capacity, values)) {
                // The values would go with the old storage.
                const std::vector<T> copy(values, values + n);
                return append(n, copy.data());
            }
            addSpace(std::max(n, m_blockSize), true);
        }
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Assignment of plain records is their bytes.
            std::memcpy(static_cast<void*>(m_values + m_count), values, size_t(n) * sizeof(T));
        } else {
            for (int i = 0; i < n; ++i)
                m_values[m_count + i] = values[i];
        }
        m_count += n;
        return true;
    }

    void appendBlank()
    {
        if (m_count >= m_capacity)
            addSpace(m_blockSize, true);
        ++m_count;
    }

    int appendIfUnique(const T& v)
    {
        const int index = find(v);
        if (index >= 0)
            return index;
        append(v);
        return m_count - 1;
    }

    bool insert(int i, const T& v)
    {
        if (i < 0) {
            qWarning("Invalid index specified in KyTArray::insert()");
            i = 0;
        } else if (i > m_count) {
            qWarning("Invalid index specified in KyTArray::insert()");
            i = m_count;
        }
        const T copy(v); // v may be an element that the move below overwrites
        if (m_count >= m_capacity)
            addSpace(m_blockSize, true);
        for (int j = m_count; j > i; --j)
            m_values[j] = m_values[j - 1];
        m_values[i] = copy;
        ++m_count;
        return true;
    }

    int find(const T& v) const
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_values[i] == v)
                return i;
        }
        return -1;
    }

    bool remove(const T& v)
    {
        const int index = find(v);
        if (index < 0)
            return false;
        removeByIndex(index, 1);
        return true;
    }

    virtual void removeByIndex(int start, int n)
    {
        if (start < 0 || start >= m_count) {
            qWarning("Invalid starting index specified in KyTArray::removeByIndex()");
            return;
        }
        if (n <= 0)
            return;
        if (int64_t(start) + n > m_count) {
            qWarning("Too many items specified for removal in KyTArray::removeByIndex()");
            n = m_count - start;
        }
        for (int i = start + n; i < m_count; ++i)
            m_values[i - n] = m_values[i];
        m_count -= n;
    }

    void removeFromEnd(int n)
    {
        if (n > m_count) {
            qWarning("Too many items specified for removal in KyTArray::removeFromEnd()");
            n = m_count;
        }
        if (n > 0)
            m_count -= n;
    }

    virtual void clear() { m_count = 0; }

    bool preSize(int n, bool copy = true)
    {
        n = kyTContainerCount(n, "preSize");
        if (n <= m_capacity)
            return true;
        return addSpace(std::max(n - m_capacity, m_blockSize), copy);
    }

    bool setCount(int n, bool copy = true)
    {
        n = kyTContainerCount(n, "setCount");
        preSize(n, copy);
        m_count = n;
        return true;
    }

private:
    T& element(int i, const char* text) const
    {
        if (i >= 0 && i < m_count) [[likely]]
            return m_values[i];
        return outOfRange(text);
    }

    [[gnu::noinline, gnu::cold]] T& outOfRange(const char* text) const
    {
        qWarning("%s", text);
        if (m_count > 0)
            return m_values[0];
        return kyTContainerFallback<T>();
    }

    bool addSpace(int n, bool copy)
    {
        const int capacity = kyTContainerGrownCapacity(m_capacity, n, sizeof(T));
        std::unique_ptr<T[]> values;
        try {
            values.reset(new T[capacity]);
        } catch (const std::bad_alloc&) {
            throw QString::fromLatin1("Out of Memory");
        }
        if (copy) {
            // The old storage goes right after, so its elements may be moved out when that cannot
            // fail half-way.
            for (int i = 0; i < m_count; ++i) {
                if constexpr (std::is_nothrow_move_assignable_v<T>)
                    values[i] = std::move(m_values[i]);
                else
                    values[i] = m_values[i];
            }
        }
        delete[] m_values;
        m_values = values.release();
        m_capacity = capacity;
        return true;
    }

    int m_count = 0;
    int m_capacity = 0;
    int m_blockSize = 8;
    T* m_values = nullptr;
};
