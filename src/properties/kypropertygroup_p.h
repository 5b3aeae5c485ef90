#pragma once

#include "properties/kypropertygroup.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

class KyProperty;
class KyPropertyGroupTree;

// The record of a group, shared with the tree, which relinks the groups of a file it reads.
struct KyPropertyGroup::Private
{
    KyPropertyGroup* parent = nullptr;
    // Owned, as is the first child.
    KyPropertyGroup* next = nullptr;
    KyPropertyGroup* firstChild = nullptr;
    // Not owned.
    QList<KyProperty*> properties;
    bool collapsed = false;
    KyPropertyGroupTree* tree = nullptr;

    // Where treeChanged() goes on to: the group that holds this one in its chain, or the tree for
    // the first top-level group. Exactly one target at a time, so a change is reported once.
    QPointer<KyPropertyGroup> forwardGroup;
    QPointer<KyPropertyGroupTree> forwardTree;
    QMetaObject::Connection forward;
};
