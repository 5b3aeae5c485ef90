#pragma once

#include "kysavefilterlistitem.h"

#include <memory>

class KyProperty;

// A check-list row for a property, and whether it is one of the node's transforms. It points at the scene object and does not own it.
class KySaveFilterPropertyListItem : public KySaveFilterListItem
{
public:
    KySaveFilterPropertyListItem(QTreeWidget* parent, KyProperty* property, bool isTransform);
    KySaveFilterPropertyListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyProperty* property, bool isTransform);
    ~KySaveFilterPropertyListItem() override;

    KyProperty* getProperty() const;
    bool isTransform() const;

private:
    void init();

    struct Private;
    std::unique_ptr<Private> d;
};
