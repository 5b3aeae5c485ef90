/*
 * Fills a tree with possible parents for one node and moves the node under the chosen one. The
 * constructor builds the widgets and calls setNode, which adds the rows and selects the present
 * parent. updateSelection keeps a row selected while the user clicks around, and apply reads that
 * row. Scene nodes can be deleted while the dialog is open, so apply checks both the node and the
 * chosen row before it changes anything.
 */
#include "interface/kychangeparentdlg.h"

#include "base/kyapp.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyhierarchypane.h"
#include "interface/kymainwindow.h"
#include "interface/kynodelistitem.h"
#include "interface/kypanemgr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include <new>

namespace {

// Null if the application, the main window, the pane manager or the pane is missing; the dialog
// then works without the shared switch.
KyHierarchyPane* kyHierarchyPane()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    return panes ? qobject_cast<KyHierarchyPane*>(panes->findPane(QStringLiteral("KyHierarchyPane"))) : nullptr;
}

KyNodeListItem* kyNewRow(QTreeWidget* parent, KyNode* node)
{
    auto* row = new (std::nothrow) KyNodeListItem(parent, node);
    if (!row)
        throw QStringLiteral("Out of Memory");
    return row;
}

} // namespace

struct KyChangeParentDlg::Private
{
    QLabel* prompt = nullptr;
    QTreeWidget* tree = nullptr;
    QCheckBox* parentInPlace = nullptr;
    // Turns null when the node is deleted, which makes apply return without a change.
    QPointer<KyNode> node;
    // The row that stands for no parent, told apart from rows whose node the scene deleted.
    QTreeWidgetItem* noneRow = nullptr;
};

KyChangeParentDlg::KyChangeParentDlg(QWidget* parent, KyNode* node)
    : KyBasicDialog(parent, "ChangeParent")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setWindowTitle(tr("Change Parent"));
    d->prompt = new QLabel(this);
    addWidget(d->prompt, 0);

    d->tree = new QTreeWidget(this);
    d->tree->setObjectName(QStringLiteral("NewParentList"));
    d->tree->setColumnCount(1);
    d->tree->setHeaderLabels({tr("Nodes")});
    // No sort order: the rows keep the scene's order and each node's child order.
    d->tree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(d->tree, &QTreeWidget::itemSelectionChanged, this, &KyChangeParentDlg::updateSelection);
    addWidget(d->tree, 100);

    d->parentInPlace = new QCheckBox(tr("Parent in place"), this);
    d->parentInPlace->setObjectName(QStringLiteral("ParentInPlace"));
    const KyHierarchyPane* hierarchy = kyHierarchyPane();
    // Checked by default when there is no hierarchy pane to ask.
    d->parentInPlace->setChecked(!hierarchy || hierarchy->parentInPlace());
    addWidget(d->parentInPlace, 0);

    // Taken after the widgets are added, so that the hint includes them. A hint of 250 x 450 gives
    // a dialog of 300 x 450.
    const QSize hint = minimumSizeHint();
    resize(qMax(hint.width(), 300), qMax(hint.height(), 400));
    setNode(node);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->tree);
        help->setOnlineHelp(d->parentInPlace);
    }
}

KyChangeParentDlg::~KyChangeParentDlg() = default;

KyNode* KyChangeParentDlg::getNode() const
{
    return d->node;
}

// Appends rows without clearing the tree; the constructor calls it once, on an empty tree.
void KyChangeParentDlg::setNode(KyNode* node)
{
    d->node = node;
    d->prompt->setText(node ? tr("Select a new parent for '%1':").arg(node->getLabel()) : QString());
    if (kyScene) {
        QListIterator<KyNode*> it = kyScene->nodeListIterator();
        while (it.hasNext()) {
            KyNode* candidate = it.next();
            // A node that is not a root comes in below its parent through addChildRows, so a row
            // here would list it twice.
            if (!candidate || !candidate->isRootNode() || candidate == node)
                continue;
            KyNodeListItem* row = kyNewRow(d->tree, candidate);
            // The node being re-parented has no row, nor has anything below it.
            KyNodeListItem::addChildRows(row, candidate, node);
            row->setExpanded(true);
        }
    }
    // Added after the scene's nodes, and also without a scene, so there is a row to select in any
    // case.
    d->noneRow = kyNewRow(d->tree, nullptr);
    const KyNode* current = node ? node->getNodeParent() : nullptr;
    QTreeWidgetItem* selected = nullptr;
    // Stops at the first match. A node without a parent skips the search and gets the row for no
    // parent.
    for (int i = 0; i < d->tree->topLevelItemCount() && !selected && current; ++i)
        selected = KyNodeListItem::findRow(d->tree->topLevelItem(i), current);
    if (!selected)
        selected = d->noneRow;
    d->tree->setCurrentItem(selected);
    selected->setSelected(true);
}

// A Ctrl+click can clear a single selection; this selects the current row again, or else the
// first. Selecting emits the signal once more, but that call finds a selection and returns at the
// top.
void KyChangeParentDlg::updateSelection()
{
    if (!d->tree->selectedItems().isEmpty())
        return;
    QTreeWidgetItem* row = d->tree->currentItem() ? d->tree->currentItem() : d->tree->topLevelItem(0);
    if (row)
        row->setSelected(true);
}

void KyChangeParentDlg::apply()
{
    const bool inPlace = d->parentInPlace->isChecked();
    // The choice becomes the hierarchy's default, also when the parent stays.
    if (KyHierarchyPane* hierarchy = kyHierarchyPane())
        hierarchy->setParentInPlace(inPlace);
    const QList<QTreeWidgetItem*> rows = d->tree->selectedItems();
    KyNode* node = d->node;
    if (rows.isEmpty() || !node)
        return;
    KyNode* parent = static_cast<KyNodeListItem*>(rows.first())->getNode();
    // A row whose node the scene deleted while the dialog was open offers nothing.
    if (!parent && rows.first() != d->noneRow)
        return;
    KyNode* current = node->getNodeParent();
    // Covers a root node left at the top too, as both pointers are null; no undo step is opened.
    if (parent == current)
        return;
    // Spans the removal and the insertion, so both fall into the one step that accept() names.
    KyUndoStackHold hold;
    if (current)
        current->removeNodeChild(node, inPlace);
    // With the row for no parent chosen, the removal alone is enough.
    if (parent)
        parent->addNodeChild(node, inPlace);
    hold.accept(tr("Change Parent"));
}
