#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidgetItem>

#include <memory>

class KyNode;
class KyNodeListView;

// One row of a node tree: the node's label and icon, or "None" for an item without a node.
class KYCORE_EXPORT KyNodeListItem : public QTreeWidgetItem
{
public:
    KyNodeListItem(KyNodeListView* parent, KyNode* node);
    KyNodeListItem(KyNodeListItem* parent, KyNode* node);
    ~KyNodeListItem() override;

    // Null once the scene has deleted the node.
    KyNode* getNode() const;

private:
    void init(KyNode* node);

    struct Private;
    std::unique_ptr<Private> d;
};
