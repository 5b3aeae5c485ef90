#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QTreeWidgetItem>

class KyNode;

// One row of the scene hierarchy: it belongs to exactly one node, shows its label and icon, and
// its visibility and selectability as pixmaps of the interface style in two narrow columns.
class KYCORE_EXPORT KyHierarchyItem : public QTreeWidgetItem
{
public:
    enum { RowType = 0x478455 };

    // Rows are put first among their siblings.
    KyHierarchyItem(KyHierarchyItem* parent, KyNode* node);
    KyHierarchyItem(QTreeWidget* parent, KyNode* node);
    ~KyHierarchyItem() override;

    // The narrow columns' pixmaps are kept per style; a style that changes its definitions in
    // place has them made again.
    static void forgetPixmaps();

    // The type identifier; the view handles only rows that carry it.
    int rtti() const { return type(); }
    KyNode* getNode() const;

    void initialize();
    // The label again, and the pixmaps whose state changed; the icon stays.
    void refresh();
    void setOpenAndChildren(bool open);
    // Opens or closes the selected rows of the subtree together with their whole subtrees.
    void setOpenSelectedAndChildren(bool open);

    // Column 0 shows the label and the node's icon, columns 1 and 2 the state pixmaps.
    QVariant data(int column, int role) const override;
    // A label or icon set on column 0 is the row's own; the other roles go to the toolkit.
    void setData(int column, int role, const QVariant& value) override;

private:
    QPointer<KyNode> m_node;
    QString m_label;
    QIcon m_icon;
    bool m_selectable = true;
    bool m_visible = true;
};
