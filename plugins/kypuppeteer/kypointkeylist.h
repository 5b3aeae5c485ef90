#pragma once

#include "kypointkey.h"

#include <QtCore/QList>

// The keys of one point in ascending time order, at most one per time. The list does not own its
// keys; the point frees them.
class KyPointKeyList : public QList<KyPointKey*>
{
public:
    // 0 when the times are equal, 1 when a is later, -1 when a is earlier.
    static int compareItems(const KyPointKey* a, const KyPointKey* b);
    // Stable, so keys that a caller appended in order stay in it.
    void sort();
};
