/*
 * Makes and searches the tree rows that stand for scene nodes. Both constructors go through
 * init(), which copies the label and icon once, so a row does not follow later changes of its
 * node. addChildRows() builds a whole subtree of rows, and findRow() leads from a node back to its
 * row.
 */
#include "interface/kynodelistitem.h"

#include "elements/kynode.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <new>

struct KyNodeListItem::Private
{
    // Guarded: the scene owns the node and may delete it while the tree still shows it.
    QPointer<KyNode> node;
};

KyNodeListItem::KyNodeListItem(QTreeWidget* parent, KyNode* node)
    : QTreeWidgetItem(parent)
{
    init(node);
}

KyNodeListItem::KyNodeListItem(KyNodeListItem* parent, KyNode* node)
    : QTreeWidgetItem(parent)
{
    init(node);
}

KyNodeListItem::~KyNodeListItem() = default;

void KyNodeListItem::init(KyNode* node)
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->node = node;
    // Neither dragged nor renamed: the tree only chooses.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (node) {
        setText(0, node->getLabel());
        setIcon(0, QIcon(node->getIcon()));
    } else {
        setText(0, QCoreApplication::translate("KyNodeListItem", "None"));
    }
}

KyNode* KyNodeListItem::getNode() const
{
    return d->node;
}

QTreeWidgetItem* KyNodeListItem::findRow(QTreeWidgetItem* row, const KyNode* node)
{
    // The cast is unchecked: every row in the tree must be a KyNodeListItem. A null node matches a
    // "None" row or one whose node has been deleted.
    if (static_cast<KyNodeListItem*>(row)->getNode() == node)
        return row;
    for (int i = 0; i < row->childCount(); ++i) {
        if (QTreeWidgetItem* found = findRow(row->child(i), node))
            return found;
    }
    return nullptr;
}

void KyNodeListItem::addChildRows(KyNodeListItem* row, const KyNode* node, const KyNode* skip)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        KyNode* child = node->getNodeChild(i);
        // With children B and C and skip B, only C gets a row. skip is passed down unchanged, so
        // it is left out at any depth.
        if (!child || child == skip)
            continue;
        auto* childRow = new (std::nothrow) KyNodeListItem(row, child);
        if (!childRow)
            throw QStringLiteral("Out of Memory");
        addChildRows(childRow, child, skip);
        childRow->setExpanded(true);
    }
}
