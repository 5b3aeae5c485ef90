#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidgetItem>

#include <memory>

class KyNode;
class QTreeWidget;

// One row of a node tree: the node's label and icon, or "None" for an item without a node.
class KYCORE_EXPORT KyNodeListItem : public QTreeWidgetItem
{
public:
    KyNodeListItem(QTreeWidget* parent, KyNode* node);
    KyNodeListItem(KyNodeListItem* parent, KyNode* node);
    ~KyNodeListItem() override;

    // Null once the scene has deleted the node.
    KyNode* getNode() const;
    // Rows for the node's children in child order below row, each open with its own below it;
    // skip and everything below it get none.
    static void addChildRows(KyNodeListItem* row, const KyNode* node, const KyNode* skip = nullptr);
    // The row of the node at or below row, depth-first; null when there is none.
    static QTreeWidgetItem* findRow(QTreeWidgetItem* row, const KyNode* node);

private:
    void init(KyNode* node);

    struct Private;
    std::unique_ptr<Private> d;
};
