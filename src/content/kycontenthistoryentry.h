#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// One place visited in the category view: its kind (0 for a category), a text and an index.
class KYCORE_EXPORT KyContentHistoryEntry
{
public:
    enum Kind { Category = 0 };

    KyContentHistoryEntry() = default;
    KyContentHistoryEntry(int kind, const QString& text, int index);

    int getKind() const { return m_kind; }
    QString getText() const { return m_text; }
    int getIndex() const { return m_index; }

private:
    int m_kind = Category;
    QString m_text;
    int m_index = -1;
};
