/*
 * Searches keys by time and finds the node that holds at a time, relying on strictly increasing
 * key times.
 */
#include "properties/kynodekeyarray.h"

#include "properties/kytkeys.h"

#include <algorithm>

bool KyNodeKeyArray::findKey(KyTime t, int& index) const
{
    return kyTKeyFind(getValues(), count(), t, index);
}

int KyNodeKeyArray::getIndexRange(const KyTimeRange& range, int& start) const
{
    return kyTKeyIndexRange(getValues(), count(), range, start);
}

KyNode* KyNodeKeyArray::getNodeAt(KyTime t, KyNode* defaultNode) const
{
    int index = 0;
    const KyNodeKey* keys = getValues();
    if (kyTKeyFind(keys, count(), t, index))
        return keys[index].node.data();
    // index is the first key later than t, so the key before it holds. With keys at 10 and 20, t =
    // 15 gives index 1 and the node of key 0; t = 5 gives index 0 and the default.
    return index == 0 ? defaultNode : keys[index - 1].node.data();
}

bool KyNodeKeyArray::isSameAs(const KyNodeKeyArray& other) const
{
    if (count() != other.count())
        return false;
    const KyNodeKey* a = getValues();
    const KyNodeKey* b = other.getValues();
    return std::equal(a, a + count(), b, [](const KyNodeKey& x, const KyNodeKey& y) {
        // Flag bits above the low 16 are ignored.
        return x.time == y.time && x.node == y.node && quint16(x.flags) == quint16(y.flags);
    });
}
