#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidget>

class KyNode;

// The tree of the scene's nodes: every root node of a class with all its descendants below it,
// sorted by label at every level. One item is always selected while there are any.
class KYCORE_EXPORT KyNodeListView : public QTreeWidget
{
    Q_OBJECT
public:
    // className "KySkeleton" lists the root figures; any other name lists every root node.
    KyNodeListView(QWidget* parent, const char* name, const char* className);
    ~KyNodeListView() override;

    // The node of the selected item, or null.
    KyNode* getSelectedNode() const;
    // Selects the node's item, or the first top item when the tree does not show the node.
    void setSelectedNode(KyNode* node);

private slots:
    void updateSelection();
    // A node taken out of the scene may live on in an undo step; its row goes at once.
    void removeNode(KyNode* node);
};
