/*
 * Keeps nodes by index while a file is read, in a list of fixed length or one that grows on
 * demand.
 */
#include "rigging/kyposerweldloadlist.h"

#include "elements/kynode.h"

KyPoserWeldLoadList::KyPoserWeldLoadList(int fixedCount) : m_fixedCount(fixedCount)
{
    // A count of 0 is fixed too: the list stays empty and addNode() refuses every index.
    if (m_fixedCount > 0)
        m_nodes.resize(m_fixedCount);
}

void KyPoserWeldLoadList::addNode(KyNode* node, int index)
{
    if (index < 0) {
        qWarning("KyPoserWeldLoadList::addNode() called with index less than 0!");
        return;
    }
    if (m_fixedCount >= 0) {
        if (index < m_fixedCount)
            m_nodes[index] = node;
        else
            qWarning("KyPoserWeldLoadList::addNode() called with index out of range!");
        return;
    }
    // The limit keeps one damaged index from allocating a huge list.
    if (index > maxIndex) {
        qWarning("KyPoserWeldLoadList::addNode() called with ludicrous index!");
        return;
    }
    // Growing may leave gaps: index 6 on an empty list makes seven entries, the first six null.
    if (index >= m_nodes.size())
        m_nodes.resize(index + 1);
    m_nodes[index] = node;
}

int KyPoserWeldLoadList::getNumNodes() const
{
    return int(m_nodes.size());
}

KyNode* KyPoserWeldLoadList::getNode(int index) const
{
    return index >= 0 && index < m_nodes.size() ? m_nodes[index].data() : nullptr;
}
