#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// One group of a node's channels as a "groups" block arranges them: the parameters it lists in
// the file's order, its collapsed state, and its place among its siblings and children.
struct KyPz3ChannelGroup
{
    bool collapsed = false;
    QString name;
    QStringList parameters;
    KyPz3ChannelGroup* firstChild = nullptr;
    KyPz3ChannelGroup* next = nullptr;
    KyPz3ChannelGroup* parent = nullptr;
};
