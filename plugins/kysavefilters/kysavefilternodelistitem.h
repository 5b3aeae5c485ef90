#pragma once

#include "kysavefilterlistitem.h"

#include <memory>

class KyNode;

// A check-list row for a node of the scene: its label with its icon, and its name. It points at the scene object and does not own it.
class KySaveFilterNodeListItem : public KySaveFilterListItem
{
public:
    KySaveFilterNodeListItem(QTreeWidget* parent, KyNode* node);
    KySaveFilterNodeListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, KyNode* node);
    ~KySaveFilterNodeListItem() override;

    KyNode* getNode() const;

private:
    void init();

    struct Private;
    std::unique_ptr<Private> d;
};
