/*
 * Builds the group hierarchy from nested open and close calls, with m_current as the insertion
 * point.
 */
#include "kypz3channelgrouptree.h"

#include "kypz3channelgroup.h"
#include "kypz3new.h"

KyPz3ChannelGroupTree::KyPz3ChannelGroupTree() = default;

KyPz3ChannelGroupTree::~KyPz3ChannelGroupTree() = default;

KyPz3ChannelGroup* KyPz3ChannelGroupTree::open(const QString& name)
{
    auto* group = kyPz3New<KyPz3ChannelGroup>();
    m_groups.emplace_back(group);
    group->name = name;
    group->parent = m_current;
    // Following the links themselves lets an empty list and a filled one take the new group alike.
    KyPz3ChannelGroup** link = m_current ? &m_current->firstChild : &m_root;
    while (*link)
        link = &(*link)->next;
    *link = group;
    m_current = group;
    return group;
}

void KyPz3ChannelGroupTree::close()
{
    if (m_current)
        m_current = m_current->parent;
}
