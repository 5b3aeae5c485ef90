#pragma once

#include "base/kymemory.h"
#include "base/kytcontainersupport.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <new>

// Append-only list kept in fixed blocks of a power-of-two size. A stored element never moves, so
// pointers to elements stay valid while the array lives; growth costs one block and at most a copy
// of the block table.
template <class T>
class KyTBlockArray
{
public:
    explicit KyTBlockArray(int blockSize)
        : m_blockSize(kyTContainerBlockSize(blockSize))
        , m_shift(kyTContainerLog2(m_blockSize))
    {
        addBlocks(1);
    }

    KyTBlockArray(const KyTBlockArray&) = delete;
    KyTBlockArray& operator=(const KyTBlockArray&) = delete;

    ~KyTBlockArray()
    {
        for (int i = 0; i < m_blocksAllocated; ++i)
            delete[] m_table[i];
        kyFree(m_table);
    }

    int count() const { return m_currentBlock * m_blockSize + m_used; }
    int getBlockSize() const { return m_blockSize; }

    void append(const T& v)
    {
        if (m_used >= m_blockSize) [[unlikely]] {
            if (m_currentBlock + 1 >= m_blocksAllocated)
                addBlocks(1);
            ++m_currentBlock;
            m_used = 0;
        }
        m_table[m_currentBlock][m_used++] = v;
    }

    T& operator[](int i)
    {
        if (i >= 0 && i < count()) [[likely]]
            return m_table[i >> m_shift][i & (m_blockSize - 1)];
        qWarning("Index out of range in KyTBlockArray::operator[]");
        return fallback();
    }
    const T& operator[](int i) const { return const_cast<KyTBlockArray*>(this)->operator[](i); }

    T& at(int i)
    {
        if (i >= 0 && i < count()) [[likely]]
            return m_table[i >> m_shift][i & (m_blockSize - 1)];
        qDebug("Index out of range in KyTBlockArray::at()");
        return fallback();
    }
    const T& at(int i) const { return const_cast<KyTBlockArray*>(this)->at(i); }

    // Copies the elements in order into a flat buffer of at least count() elements.
    void copyTo(T* out) const
    {
        for (int b = 0; b < m_currentBlock; ++b)
            out = std::copy(m_table[b], m_table[b] + m_blockSize, out);
        std::copy(m_table[m_currentBlock], m_table[m_currentBlock] + m_used, out);
    }

    bool addBlocks(int n)
    {
        if (n < 1)
            return true;
        kyTContainerReserveBlocks(m_table, m_tableCapacity, m_blocksAllocated, n);
        for (int i = 0; i < n; ++i) {
            // Each block that arrives is counted at once, so a failure part-way loses none.
            T* block = new (std::nothrow) T[m_blockSize];
            if (!block)
                throw "Out of memory in KyTBlockArray::addBlocks";
            m_table[m_blocksAllocated++] = block;
        }
        return true;
    }

private:
    // The first slot of the first block while there is an element, else the kept default one.
    T& fallback() { return count() > 0 ? m_table[0][0] : kyTContainerFallback<T>(); }

    int m_blocksAllocated = 0;
    int m_tableCapacity = 0;
    int m_blockSize;
    int m_shift;
    int m_currentBlock = 0;
    int m_used = 0;
    T** m_table = nullptr;
};
