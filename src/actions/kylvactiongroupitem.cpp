/*
 * Shows a group name as a row; applying handles its children before moving on through applyNext.
 */
#include "actions/kylvactiongroupitem.h"

KyLVActionGroupItem::KyLVActionGroupItem(QTreeWidget* view, const QString& groupName)
    : KyLVCustomItem(view, ActionGroupType)
{
    setText(0, groupName);
}

KyLVActionGroupItem::~KyLVActionGroupItem() = default;

void KyLVActionGroupItem::apply()
{
    applyChildren();
    applyNext();
}
