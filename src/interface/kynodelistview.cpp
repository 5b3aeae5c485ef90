/*
 * Shows the scene's root nodes with their descendants and keeps a row selected. The constructor
 * fills the tree before it turns on sorting and connects the signals, so filling never runs the
 * selection handler. Later the scene's nodeRemoved() reaches removeNode(), which drops the row,
 * and updateSelection() picks a new one if the selection became empty.
 */
#include "interface/kynodelistview.h"

#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kynodelistitem.h"

#include <QtWidgets/QHeaderView>

#include <new>

KyNodeListView::KyNodeListView(QWidget* parent, const char* name, const char* className)
    : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setColumnCount(1);
    setHeaderLabels({tr("Nodes")});
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    header()->hide();
    // Only the exact name "KySkeleton" narrows the list; null or another name gives every root
    // node.
    const char* listed = className && qstrcmp(className, "KySkeleton") == 0 ? "KySkeleton" : "KyNode";
    if (kyScene) {
        QListIterator<KyNode*> it = kyScene->nodeListIterator();
        while (it.hasNext()) {
            KyNode* node = it.next();
            // The class test applies to root nodes only; their descendants are added without it.
            if (!node || !node->isRootNode() || !node->inherits(listed))
                continue;
            auto* item = new (std::nothrow) KyNodeListItem(this, node);
            if (!item)
                throw QStringLiteral("Out of Memory");
            // Children in child order, whatever their class; sorting places them afterwards.
            KyNodeListItem::addChildRows(item, node);
            item->setExpanded(true);
        }
    }
    // Sorting after filling sorts every level once; items added later fall into place.
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &KyNodeListView::updateSelection);
    if (kyScene)
        connect(kyScene, &KyScene::nodeRemoved, this, &KyNodeListView::removeNode);
}

KyNodeListView::~KyNodeListView() = default;

KyNode* KyNodeListView::getSelectedNode() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : static_cast<KyNodeListItem*>(items.first())->getNode();
}

void KyNodeListView::setSelectedNode(KyNode* node)
{
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < topLevelItemCount() && !found; ++i)
        found = KyNodeListItem::findRow(topLevelItem(i), node);
    // A node without a row falls back to the first row in sorted order; an empty tree yields null
    // here and selects nothing.
    if (!found)
        found = topLevelItem(0);
    if (!found)
        return;
    setCurrentItem(found);
    found->setSelected(true);
}

void KyNodeListView::updateSelection()
{
    if (!selectedItems().isEmpty())
        return;
    QTreeWidgetItem* item = currentItem() ? currentItem() : topLevelItem(0);
    // Selecting emits itemSelectionChanged() and enters this slot again; that call ends at the
    // first check because a row is now selected.
    if (item)
        item->setSelected(true);
}

void KyNodeListView::removeNode(KyNode* node)
{
    if (!node)
        return;
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < topLevelItemCount() && !found; ++i)
        found = KyNodeListItem::findRow(topLevelItem(i), node);
    if (!found)
        return;
    // Deleting a row takes it out of the tree together with all rows below it: removing root A
    // with children B and C drops three rows.
    delete found;
    updateSelection();
}
