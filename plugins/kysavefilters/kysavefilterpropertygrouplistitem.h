#pragma once

#include "kysavefilterlistitem.h"

#include <memory>


// A check-list row for a group of properties by the name of one level of their path. It points at the scene object and does not own it.
class KySaveFilterPropertyGroupListItem : public KySaveFilterListItem
{
public:
    KySaveFilterPropertyGroupListItem(QTreeWidget* parent, const QString& group);
    KySaveFilterPropertyGroupListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& group);
    ~KySaveFilterPropertyGroupListItem() override;


private:
    void init();

    struct Private;
    std::unique_ptr<Private> d;
};
