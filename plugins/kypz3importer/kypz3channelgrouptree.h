#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

struct KyPz3ChannelGroup;

// The channel groups of one channels block: top-level groups are siblings of the first one, and
// each "groupNode" opens a group inside the one that is open. The tree owns its groups.
class KyPz3ChannelGroupTree
{
public:
    KyPz3ChannelGroupTree();
    ~KyPz3ChannelGroupTree();
    KyPz3ChannelGroupTree(const KyPz3ChannelGroupTree&) = delete;
    KyPz3ChannelGroupTree& operator=(const KyPz3ChannelGroupTree&) = delete;

    // A new group, last child of the open group, or last top-level group when none is open; it
    // becomes the open group.
    KyPz3ChannelGroup* open(const QString& name);
    // The open group's parent becomes the open group.
    void close();

    KyPz3ChannelGroup* root() const { return m_root; }
    KyPz3ChannelGroup* current() const { return m_current; }

private:
    std::vector<std::unique_ptr<KyPz3ChannelGroup>> m_groups;
    KyPz3ChannelGroup* m_root = nullptr;
    KyPz3ChannelGroup* m_current = nullptr;
};
