#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kytsortedarray.h"

// A sorted set of indices: the storage of vertex groups and of a face group's face lists. Lookups
// are bisections; an insertion moves the tail.
class KYCORE_EXPORT KyIndexList : public KyBase
{
    Q_OBJECT
public:
    KyIndexList();
    KyIndexList(const KyIndexList& other);
    KyIndexList& operator=(const KyIndexList& other);
    ~KyIndexList() override;

    // The ascending array.
    const int* getIndicesPtr() const;
    // Room for n entries and a count of n, for the caller to fill ascending without duplicates.
    int* setCount(int n);
    void preSizeArray(int n);
    const KyTSortedArray<int>& getIndices() const { return m_indices; }

public slots:
    void addIndex(int idx);
    bool removeIndex(int idx);
    // Element idx of the owner went and the ones after it moved down: the list forgets idx and
    // names every former j > idx as j - 1. True when idx was listed.
    bool removeComponent(int idx);
    void clear();
    int count() const;
    int getIndex(int i) const;

private:
    static constexpr int kBlockSize = 64;
    // The one sorted array; a member rather than a private record, as a face group holds three of
    // these lists and walks them on every draw.
    KyTSortedArray<int> m_indices{kBlockSize};
};
