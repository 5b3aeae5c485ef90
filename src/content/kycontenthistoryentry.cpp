/*
 * Keeps the three values of a visited place as given, unchecked.
 */
#include "content/kycontenthistoryentry.h"

KyContentHistoryEntry::KyContentHistoryEntry(int kind, const QString& text, int index)
    : m_kind(kind)
    , m_text(text)
    , m_index(index)
{
}
