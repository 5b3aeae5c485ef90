/*
 * Stores the items in a deque and keeps hash indexes from node, name and figure index to positions
 * in it. append alone enters positions, and they stay right because single items are not removed;
 * clear has to empty the indexes along with the deque. The keys are read once, in append, so a
 * name, node or figure index changed later is not seen by the lookups. Labels are the exception:
 * keyIndex walks the unnamed items and compares their labels at the time of the call.
 */
#include "kypz3sceneitemlist.h"

#include "elements/kynode.h"

#include <algorithm>

void KyPz3SceneItemList::clear()
{
    m_items.clear();
    m_byNode.clear();
    m_firstByName.clear();
    m_lastByName.clear();
    m_figures.clear();
    m_firstProp.clear();
    m_lastProp.clear();
    m_unnamed.clear();
}

namespace {

// The first item of a key stays: a later one is entered only when the key is new.
template <typename Key>
void kyPz3KeepFirst(QHash<Key, int>& index, const Key& key, int at)
{
    if (!index.contains(key))
        index.insert(key, at);
}

// An unknown key gives null and is not added to the index.
template <typename Key>
KyPz3SceneItem* kyPz3ItemAt(std::deque<KyPz3SceneItem>& items, const QHash<Key, int>& index, const Key& key)
{
    const auto found = index.constFind(key);
    return found == index.constEnd() ? nullptr : &items[size_t(found.value())];
}

} // namespace

KyPz3SceneItem& KyPz3SceneItemList::append(const KyPz3SceneItem& item)
{
    // Taken before the item is added, so it is the position the item will get: 4 when there are 4
    // items already.
    const int index = count();
    m_items.push_back(item);
    if (item.node)
        kyPz3KeepFirst<const KyNode*>(m_byNode, item.node, index);
    if (item.name.isEmpty()) {
        m_unnamed.append(index);
    } else {
        kyPz3KeepFirst(m_firstByName, item.name, index);
        // insert overwrites, so the latest position wins here while the first-name index keeps the
        // earliest: a name appended at 2 and 5 is found at 2 as first and at 5 as last.
        m_lastByName.insert(item.name, index);
        if (!item.figureOrPreExisting) {
            kyPz3KeepFirst(m_firstProp, item.name, index);
            m_lastProp.insert(item.name, index);
        }
    }
    // Items that left figureIndex at -1 share that key, so only the first of them can be found by
    // it.
    if (item.figureOrPreExisting)
        kyPz3KeepFirst(m_figures, item.figureIndex, index);
    return m_items.back();
}

KyPz3SceneItem* KyPz3SceneItemList::findByNode(const KyNode* node)
{
    return kyPz3ItemAt(m_items, m_byNode, node);
}

KyPz3SceneItem* KyPz3SceneItemList::findByName(const QString& name)
{
    return kyPz3ItemAt(m_items, m_firstByName, name);
}

KyPz3SceneItem* KyPz3SceneItemList::findFigure(int figureIndex)
{
    return kyPz3ItemAt(m_items, m_figures, figureIndex);
}

KyPz3SceneItem* KyPz3SceneItemList::findProp(const QString& name, bool last)
{
    return kyPz3ItemAt(m_items, last ? m_lastProp : m_firstProp, name);
}

// Merges the indexed name with the matching labels by position. With the name at 4 and labels at 2
// and 6, the first is 2 and the last is 6; -1 means that neither matched.
int KyPz3SceneItemList::keyIndex(const QString& key, bool last) const
{
    const QHash<QString, int>& named = last ? m_lastByName : m_firstByName;
    int best = -1;
    if (const auto found = named.constFind(key); found != named.constEnd())
        best = found.value();
    for (const int i : std::as_const(m_unnamed)) {
        const KyNode* node = m_items[size_t(i)].node;
        if (!node || node->getLabel() != key)
            continue;
        if (best < 0 || (last ? i > best : i < best))
            best = i;
    }
    return best;
}

KyPz3SceneItem* KyPz3SceneItemList::findByKey(const QString& key, bool last)
{
    const int at = keyIndex(key, last);
    return at < 0 ? nullptr : &m_items[size_t(at)];
}

KyPz3SceneItem* KyPz3SceneItemList::findByEitherKey(const QString& key, const QString& other)
{
    const int first = keyIndex(key, false);
    const int second = keyIndex(other, false);
    // A missing key is -1 and would win a plain minimum, so it is sorted out first: 3 and -1 give
    // 3, 3 and 7 give 3, and two misses stay -1.
    const int at = first < 0 ? second : (second < 0 ? first : std::min(first, second));
    return at < 0 ? nullptr : &m_items[size_t(at)];
}
