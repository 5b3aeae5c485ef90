#pragma once

#include "base/kytarray.h"

// The entries of a style pixmap, text style or action icon: each value with the flags it needs,
// found by the first entry whose flags are all set in a call's flags.
template <class T>
class KyTStyleFlagList
{
public:
    void add(unsigned int flags, const T& value) { m_entries.append(Entry{flags, value}); }
    int count() const { return m_entries.count(); }
    void clear()
    {
        // Vacated slots would keep their values (shared pixmaps) until overwritten.
        for (int i = 0; i < m_entries.count(); ++i)
            m_entries[i] = Entry();
        m_entries.clear();
    }
    // False, with the warning, outside 0 to count - 1.
    bool get(int index, T* value, unsigned int* flags, const char* warning) const
    {
        if (index < 0 || index >= m_entries.count()) {
            qWarning("%s", warning);
            return false;
        }
        const Entry& entry = m_entries[index];
        *value = entry.value;
        if (flags)
            *flags = entry.flags;
        return true;
    }
    const T* find(unsigned int flags) const
    {
        const Entry* entries = m_entries.getValues();
        for (int i = 0, n = m_entries.count(); i < n; ++i)
            if ((entries[i].flags & flags) == entries[i].flags)
                return &entries[i].value;
        return nullptr;
    }

private:
    struct Entry
    {
        unsigned int flags = 0;
        T value;
    };
    KyTArray<Entry> m_entries{8};
};
