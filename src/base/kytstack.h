/*
 * Keeps values in a table of equal blocks, where m_currentBlock and m_top name the slot of the
 * newest value. push() moves that position forward and asks addBlocks() for storage when the last
 * block is full; pop() moves it back and leaves the blocks in place. The stack is empty when m_top
 * is -1, which happens only in block 0.
 */
#pragma once

#include "base/kymemory.h"
#include "base/kytcontainersupport.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <type_traits>

// Stack of plain data kept in fixed blocks of a power-of-two size from the core's allocator.
// Blocks are never given back while the stack lives, so pushing after popping costs nothing.
template <class T>
class KyTStack
{
    // Slots are raw memory, assigned to and freed with no constructor or destructor call.
    static_assert(std::is_trivially_copyable_v<T>, "KyTStack holds plain data only");

public:
    explicit KyTStack(int blockSize)
        : m_blockSize(kyTContainerBlockSize(blockSize))
    {
        addBlocks(1);
    }

    KyTStack(const KyTStack&) = delete;
    KyTStack& operator=(const KyTStack&) = delete;

    ~KyTStack()
    {
        for (int i = 0; i < m_blocksAllocated; ++i)
            kyFree(m_table[i]);
        kyFree(m_table);
    }

    bool isEmpty() const { return m_top < 0; }

    void push(const T& v)
    {
        const T copy = v;
        // With blocks of 4, the fifth push finds m_top at 3 and goes to slot 0 of block 1.
        if (m_top + 1 >= m_blockSize) {
            if (m_currentBlock + 1 >= m_blocksAllocated)
                addBlocks(1);
            ++m_currentBlock;
            m_top = 0;
        } else {
            ++m_top;
        }
        m_table[m_currentBlock][m_top] = copy;
    }

    T pop()
    {
        if (isEmpty()) {
            qDebug("Empty stack in KyTStack::pop()");
            return T();
        }
        const T value = m_table[m_currentBlock][m_top];
        // Stepping below slot 0 of block 1 lands on the last slot of block 0; in block 0 it leaves
        // -1, the empty state.
        if (--m_top < 0 && m_currentBlock > 0) {
            --m_currentBlock;
            m_top = m_blockSize - 1;
        }
        return value;
    }

    T current() const
    {
        if (isEmpty()) {
            qDebug("Empty stack in KyTStack::current()");
            return T();
        }
        return m_table[m_currentBlock][m_top];
    }

    bool addBlocks(int n)
    {
        if (n < 1)
            return true;
        kyTContainerReserveBlocks(m_table, m_tableCapacity, m_blocksAllocated, n);
        for (int i = 0; i < n; ++i) {
            T* block = static_cast<T*>(kyMalloc(size_t(m_blockSize) * sizeof(T)));
            if (!block)
                throw "Out of memory in KyTStack::addBlocks";
            // The count rises only once the block exists, so it never covers a null entry.
            m_table[m_blocksAllocated++] = block;
        }
        return true;
    }

private:
    int m_blocksAllocated = 0;
    int m_tableCapacity = 0;
    int m_blockSize;
    int m_currentBlock = 0;
    int m_top = -1;
    T** m_table = nullptr;
};
