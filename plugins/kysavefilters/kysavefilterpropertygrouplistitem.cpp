/*
 * Makes the heading row for a group of properties. The base constructor sets the group name as
 * text, so init() has nothing to add. Type 0xA1003 has no case in KySaveFilterSelection::fill(),
 * so a checked group adds nothing itself.
 */
#include "kysavefilterpropertygrouplistitem.h"

struct KySaveFilterPropertyGroupListItem::Private
{
};

KySaveFilterPropertyGroupListItem::KySaveFilterPropertyGroupListItem(QTreeWidget* parent, const QString& group)
    : KySaveFilterListItem(parent, group, 0xA1003, KySaveFilterListItem::Controller), d(std::make_unique<Private>())
{
    init();
}

KySaveFilterPropertyGroupListItem::KySaveFilterPropertyGroupListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& group)
    : KySaveFilterListItem(parent, after, group, 0xA1003, KySaveFilterListItem::Controller), d(std::make_unique<Private>())
{
    init();
}

KySaveFilterPropertyGroupListItem::~KySaveFilterPropertyGroupListItem() = default;

void KySaveFilterPropertyGroupListItem::init()
{
}
