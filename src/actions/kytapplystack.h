#pragma once

#include "base/kytstack.h"

#include <QtCore/QString>

// The stack of menus or toolbars that the customize lists insert their entries into while they
// apply. It counts its depth, so that a menu that failed half-way can pop back to where it began.
template <class T>
class KyTApplyStack
{
public:
    // What current() throws when the stack holds nothing.
    explicit KyTApplyStack(const char* noneMessage)
        : m_stack(32), m_noneMessage(noneMessage)
    {
    }

    void push(T* item)
    {
        m_stack.push(item);
        ++m_depth;
    }
    T* pop()
    {
        if (m_depth > 0)
            --m_depth;
        return m_stack.pop();
    }
    T* current() const
    {
        T* top = m_stack.current();
        if (!top)
            throw QString::fromLatin1(m_noneMessage);
        return top;
    }
    int depth() const { return m_depth; }
    void popTo(int depth)
    {
        while (m_depth > depth && m_depth > 0)
            pop();
    }

private:
    KyTStack<T*> m_stack;
    const char* m_noneMessage;
    int m_depth = 0;
};
