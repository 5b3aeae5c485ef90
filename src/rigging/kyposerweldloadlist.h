#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class KyNode;

// The node pairs of an old file's weld modifier while the file is read: a list of a count the
// file gave, or one that grows to the highest index a record names.
class KYCORE_EXPORT KyPoserWeldLoadList
{
public:
    // A negative count makes an open-ended list.
    explicit KyPoserWeldLoadList(int fixedCount = -1);

    void addNode(KyNode* node, int index);
    int getNumNodes() const;
    // Null for an empty entry or one out of range.
    KyNode* getNode(int index) const;

    // An open-ended list takes no index beyond this.
    static constexpr int maxIndex = 10000;

private:
    int m_fixedCount;
    // Guarded: a damaged file may delete a node before the read ends.
    QList<QPointer<KyNode>> m_nodes;
};
