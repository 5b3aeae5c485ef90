/*
 * Shows the scene's node trees as rows with a label, a visibility and a selectability column, and
 * carries edits made on the rows back to the nodes. Signals about changed nodes do not touch the
 * rows: they mark what is out of date and ask for one posted event, whose handler rebuilds the
 * tree, applies the selection and refreshes the rows, in that order. While a scene loads that work
 * is held back, and the end of the load asks for a full rebuild. Selection runs both ways between
 * rows and nodes, so blocked signals and a flag keep one direction from setting off the other.
 * Renames, clicks, drops and the context menu change the nodes themselves, and the rows follow.
 */
#include "interface/kyhierarchyview.h"

#include "base/kyapp.h"
#include "base/kydragregistry.h"
#include "base/kymessageservice.h"
#include "base/kyundostackhold.h"
#include "content/kynodelistdrag.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhierarchyitem.h"
#include "interface/kymenu.h"
#include "interface/kyprivaterefreshevent.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QCursor>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

#include <new>
#include <vector>

// Hands an edited label to the view instead of writing it into the row: the label belongs to
// the node, and only a free one may reach it.
class KyHierarchyRenameDelegate : public QStyledItemDelegate
{
public:
    explicit KyHierarchyRenameDelegate(KyHierarchyView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    // The base version is not called, so the model is never written from the editor here.
    // renameItem puts the resulting text into the row, whether the new label is taken or refused.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line)
            m_view->renameItem(m_view->itemFromIndex(index), index.column(), line->text());
    }

private:
    KyHierarchyView* m_view;
};

namespace {

// Asked before an event is posted. When this is false the pending flags stay set, and the next
// performPending, for instance from showEvent, does the work.
bool kyHierarchyRunning()
{
    return kyApp && kyApp->isRunning();
}

} // namespace

// The switches, the marks for outstanding work and the buffers that buildList reuses from one
// rebuild to the next.
struct KyHierarchyView::Private
{
    bool showFigures = true;
    bool showObjects = true;
    bool showCameras = true;
    bool showLights = true;
    bool showWarpFields = true;
    bool showHidden = false;
    bool parentInPlace = true;
    // True while updateListSelection writes the rows' selection into the nodes; refreshSelection
    // does nothing in that time.
    bool pushingSelection = false;
    // The three pending marks say what performPending has to do. They may be set at any time, even
    // while blocked, and are cleared by the step that does the work.
    bool rebuildPending = true;
    bool selectionPending = true;
    bool rowsPending = true;
    // Set from the start of a scene load until it succeeds or fails. performPending returns at
    // once while it is set.
    bool blocked = false;
    // Non-null while a refresh event is on its way, which keeps a burst of changes down to one
    // event. The event queue owns the event, so it must not be deleted through this pointer.
    QEvent* pendingEvent = nullptr;
    // Pixels column 0 needs for its widest row, as measured by the last rebuild; resizeColumn
    // never goes below it.
    int minColumnWidth = 0;
    // The top rows of a rebuild, made apart from the list until they all go in.
    QList<QTreeWidgetItem*> builtRoots;
    // What each label of the last rebuild needs in the view's font. Shaping a text costs more
    // than making its row, and a rebuild mostly shows the labels of the one before.
    QHash<QString, int> labelWidths;
    QFont labelFont;
    // The scene's trees in depth-first order while a rebuild runs; the room stays for the next.
    struct Entry
    {
        // Borrowed from the scene and valid only during the rebuild.
        KyNode* node;
        // An index and not a pointer, because the vector may move its entries as it grows.
        int parent;          // index of the parent's entry, or -1 for a root
        // An entry at index 2 with three descendants has the end 6, the index where the walk goes
        // on when the subtree is skipped.
        int end;             // index past the entry's subtree
        int depth;
        bool childShown;     // a descendant gets a row
        KyHierarchyVis vis;
        // Null until the forward pass makes the row; the entries of its children then insert into
        // it.
        KyHierarchyItem* row;
    };
    std::vector<Entry> entries;
};

KyHierarchyView::KyHierarchyView(QWidget* parent, const char* name)
    : QTreeWidget(parent)
    , d(new (std::nothrow) Private)
{
    // The nothrow form gives null on failure. What is thrown is a QString, so a handler for
    // std::exception does not catch it.
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QLatin1String(name));
    initialize();
}

KyHierarchyView::~KyHierarchyView() = default;

// Needs d to exist, since it ends in a first rebuild. The connections come before that, so no
// later change of a node goes unnoticed.
void KyHierarchyView::initialize()
{
    setColumnCount(3);
    setHeaderLabels({tr("Item"), tr("V"), tr("S")});
    for (int column = 0; column < 3; ++column)
        setColumnWidth(column, 20);
    // A stretched last section would take up the spare width, while resizeColumn counts on columns
    // 1 and 2 staying 20 wide.
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click is not among the triggers and so remains free to open or close a branch.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // setItemDelegate does not take ownership; the delegate is deleted as a child of the view.
    setItemDelegate(new KyHierarchyRenameDelegate(this));
    setRootIsDecorated(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    // Hidden, the header still holds the column widths and the sort indicator that setSorting and
    // renameItem use.
    setHeaderHidden(true);
    setAutoScroll(true);
    setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QTreeWidget::itemSelectionChanged, this, &KyHierarchyView::updateListSelection);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row, int column) { itemClicked(row, QCursor::pos(), column); });
    // The position arrives in viewport coordinates, which itemAt and columnAt expect, while the
    // menu is placed in screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        contextMenu(itemAt(pos), viewport()->mapToGlobal(pos), columnAt(pos.x()));
    });
    // Without a scene nothing is connected and the tree stays empty.
    if (kyScene) {
        connect(kyScene, &KyScene::nodeAdded, this, &KyHierarchyView::addNode);
        connect(kyScene, &KyScene::nodeListChanged, this, &KyHierarchyView::updateNode);
        connect(kyScene, &KyScene::nodeSelectionListChanged, this, &KyHierarchyView::updateSelection);
        connect(kyScene, &KyScene::sceneLoadStarting, this, &KyHierarchyView::blockRefresh);
        connect(kyScene, &KyScene::sceneLoaded, this, &KyHierarchyView::unblockRefresh);
        // A failed load has to lift the block as well, or the view would stay frozen.
        connect(kyScene, &KyScene::sceneLoadFailed, this, &KyHierarchyView::unblockRefresh);
        // Nodes already in the scene are not announced by nodeAdded any more, so they are
        // connected here.
        QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
        while (nodes.hasNext())
            connectNode(nodes.next());
    }
    buildList();
}

void KyHierarchyView::connectNode(KyNode* node)
{
    if (!node)
        return;
    // UniqueConnection makes a second call for the same node harmless. A new parent changes the
    // shape of the tree and needs a rebuild; the other three signals only have the existing rows
    // refreshed.
    connect(node, &KyNode::parentChanged, this, &KyHierarchyView::updateNode, Qt::UniqueConnection);
    connect(node, &KyNode::visibilityChanged, this, &KyHierarchyView::updateItems, Qt::UniqueConnection);
    connect(node, &KyNode::selectabilityChanged, this, &KyHierarchyView::updateItems, Qt::UniqueConnection);
    connect(node, &KyElement::labelChanged, this, &KyHierarchyView::updateItems, Qt::UniqueConnection);
}

void KyHierarchyView::addNode(KyNode* node)
{
    // The row comes with the rebuild that the scene's list change asks for.
    connectNode(node);
}

bool KyHierarchyView::passesSwitches(const KyNode* node) const
{
    // Class tests by meta-object, not by name: this runs for every node of every rebuild.
    const QMetaObject* kind = node->metaObject();
    // A hidden node is judged by this switch alone: a hidden light gets a row when hidden nodes
    // are shown, even with the lights switched off.
    if (node->isHidden())
        return d->showHidden;
    if (kind->inherits(&KySkeleton::staticMetaObject) || kind->inherits(&KyBone::staticMetaObject))
        return d->showFigures;
    if (kind->inherits(&KyLight::staticMetaObject)) // every light is a camera, so lights go first
        return d->showLights;
    if (kind->inherits(&KyCamera::staticMetaObject))
        return d->showCameras;
    if (kind->inherits(&KyWarpField::staticMetaObject) || kind->inherits(&KyWarpFieldBase::staticMetaObject) ||
        kind->inherits(&KyWarpFieldZone::staticMetaObject))
        return d->showWarpFields;
    return d->showObjects;
}

// Answers for a single node by the same rule that buildList applies to the whole scene. With
// cameras switched off, a camera that carries a shown prop gives VisChildShown, and one without
// children gives VisHidden. The search stops at the first child that has a row.
KyHierarchyView::KyHierarchyVis KyHierarchyView::itemVisibility(const KyNode* node) const
{
    if (!node)
        return VisHidden;
    if (passesSwitches(node))
        return VisShown;
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        if (itemVisibility(node->getNodeChild(i)) != VisHidden)
            return VisChildShown;
    }
    return VisHidden;
}

// Lists the rows depth-first from top to bottom, those inside closed branches included.
QList<KyHierarchyItem*> KyHierarchyView::rows() const
{
    QList<KyHierarchyItem*> list;
    // The iterator takes only a non-const tree; nothing is changed through it here.
    for (QTreeWidgetItemIterator it(const_cast<KyHierarchyView*>(this)); *it; ++it) {
        if ((*it)->type() == KyHierarchyItem::RowType)
            list.append(static_cast<KyHierarchyItem*>(*it));
    }
    return list;
}

namespace {

// The nodes of the open rows, walking down only through open rows.
void kyHierarchyOpenNodes(QTreeWidgetItem* row, QSet<const KyNode*>& open)
{
    // A row that is open inside a closed one is not recorded, so it comes back closed after a
    // rebuild.
    for (int i = 0; i < row->childCount(); ++i) {
        auto* child = static_cast<KyHierarchyItem*>(row->child(i));
        if (child->isExpanded()) {
            // The pointers serve as keys for comparison and are not followed later, so a node that
            // has left the scene does no harm in the set.
            open.insert(child->getNode());
            kyHierarchyOpenNodes(child, open);
        }
    }
}

// Opens the rows again from the top down. It must run once the rows are in the tree, because
// setExpanded has no effect on a row without a view.
void kyHierarchyReopen(QTreeWidgetItem* row, const QSet<const KyNode*>& open)
{
    for (int i = 0; i < row->childCount(); ++i) {
        auto* child = static_cast<KyHierarchyItem*>(row->child(i));
        if (open.contains(child->getNode())) {
            child->setExpanded(true);
            kyHierarchyReopen(child, open);
        }
    }
}

} // namespace

// Rebuilds the tree in three passes over d->entries: collect the nodes, decide from the end
// backwards which get a row, then make the rows from the front. Open branches are carried over by
// node; the selection is left to refreshSelection.
void KyHierarchyView::buildList()
{
    QSet<const KyNode*> open;
    // Has to come before clear(), which deletes the rows that know what is open.
    kyHierarchyOpenNodes(invisibleRootItem(), open);

    // Otherwise emptying the tree would report a changed selection, and updateListSelection would
    // deselect the nodes. The earlier state is put back at the end, so a caller that had already
    // blocked the signals keeps them blocked.
    const bool wasBlocked = blockSignals(true);
    clear();
    std::vector<Private::Entry>& entries = d->entries;
    entries.clear();
    if (kyScene) {
        QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
        while (nodes.hasNext()) {
            KyNode* node = nodes.next();
            // Starting from the roots alone keeps a child from being listed a second time, since
            // the recursion reaches it through its parent.
            if (node && node->isRootNode())
                buildTreeRecurse(-1, node, 0);
        }
    }
    // Every node is judged once, children before their parents: a node that fails the switches
    // keeps a row only as the path to a descendant that has one. This keeps the rebuild linear in
    // the tree, where asking each node's subtree again would not be.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Take a skeleton at 0, its bone at 1 and a prop under the bone at 2, with figures
        // switched off. Entry 2 passes and marks 1, entry 1 becomes VisChildShown and marks 0, and
        // entry 0 becomes VisChildShown too, so the prop keeps its whole path.
        entry->vis = passesSwitches(entry->node) ? VisShown : (entry->childShown ? VisChildShown : VisHidden);
        if (entry->vis != VisHidden && entry->parent >= 0)
            entries[size_t(entry->parent)].childShown = true;
    }

    // Widths measured in another font are worth nothing.
    if (d->labelFont != font()) {
        d->labelFont = font();
        d->labelWidths.clear();
    }
    const int indent = indentation();
    int minWidth = 0;
    // Counts the rows made, to bound the width cache: after a rebuild with 100 rows it is emptied
    // once it holds more than 264 labels.
    int made = 0;
    for (size_t i = 0; i < entries.size();) {
        Private::Entry& entry = entries[i];
        // A hidden entry has no descendant with a row, so its subtree is jumped over whole. This
        // also means that a row about to be made finds its parent's row already there.
        if (entry.vis == VisHidden) {
            i = size_t(entry.end);
            continue;
        }
        // Made apart from the list, and put under its parent before its own rows come: the
        // toolkit then looks at the new row alone, not at a whole subtree for every level.
        auto* row = new (std::nothrow) KyHierarchyItem(static_cast<KyHierarchyItem*>(nullptr), entry.node);
        if (!row)
            throw QStringLiteral("Out of Memory");
        // Path rows are told apart by this missing flag, which refreshSelection and
        // updateListSelection test.
        if (entry.vis == VisChildShown)
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        // Each new row goes first among its siblings.
        if (entry.parent >= 0)
            entries[size_t(entry.parent)].row->insertChild(0, row);
        else
            d->builtRoots.prepend(row);
        entry.row = row;
        ++made;

        // Column 0 needs the widest label plus 20, each level in by the tree's indentation.
        const QString label = row->text(0);
        auto known = d->labelWidths.constFind(label);
        if (known == d->labelWidths.constEnd())
            known = d->labelWidths.insert(label, fontMetrics().horizontalAdvance(label));
        // A label 100 pixels wide at depth 2 with an indentation of 20 needs 100 + 20 + 40 = 160.
        minWidth = qMax(minWidth, *known + 20 + entry.depth * indent);
        ++i;
    }
    // The nodes are the scene's to delete: none is held past the rebuild, only the room.
    entries.clear();
    // Labels of renamed and removed nodes are let go now and then.
    if (d->labelWidths.size() > 2 * made + 64)
        d->labelWidths.clear();
    d->minColumnWidth = minWidth;

    // The tree takes ownership of the rows here. Roots met as A, B, C stand in the list as C, B,
    // A, because each was put in front.
    insertTopLevelItems(0, d->builtRoots);
    // Drops the pointers only; the rows now belong to the tree.
    d->builtRoots.clear();
    kyHierarchyReopen(invisibleRootItem(), open);
    resizeColumn();
    blockSignals(wasBlocked);
    // Fresh rows need no refresh, but they start unselected, so the selection has to be applied
    // again.
    d->rebuildPending = false;
    d->rowsPending = false;
    d->selectionPending = true;
}

// Appends the node before its children, so a parent's index is always lower than theirs. Both
// passes of buildList rely on that.
void KyHierarchyView::buildTreeRecurse(int parent, KyNode* node, int depth)
{
    const int index = int(d->entries.size());
    // The end is right as it stands for a node without children; otherwise it is corrected once
    // the children are in.
    d->entries.push_back({node, parent, index + 1, depth, false, VisHidden, nullptr});
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        if (KyNode* child = node->getNodeChild(i))
            buildTreeRecurse(index, child, depth + 1);
    }
    // Looked up by index again, because the recursion may have moved the vector and left an
    // earlier reference dangling.
    d->entries[size_t(index)].end = int(d->entries.size());
}

void KyHierarchyView::resizeColumn()
{
    // The 40 are the two columns of 20. With a minimum of 160, a viewport of 300 gives 260, while
    // one of 150 gives 160 and the tree scrolls sideways.
    setColumnWidth(0, qMax(viewport()->width() - 40, d->minColumnWidth));
}

void KyHierarchyView::setSorting(int column, Qt::SortOrder order)
{
    // A negative column asks for the scene's own order. Sorted rows cannot be put back into it, so
    // they are made anew, after the load if one is running.
    if (column < 0) {
        setSortingEnabled(false);
        d->rebuildPending = true;
        if (!d->blocked)
            performPending();
        return;
    }
    // Set before sorting is switched on, because setSortingEnabled(true) sorts at once by whatever
    // the indicator says.
    header()->setSortIndicator(column, order);
    setSortingEnabled(true);
    sortItems(column, order);
}

// Callers set their pending mark first, so returning early here delays the work without losing it.
void KyHierarchyView::post(bool evenWhenBlocked)
{
    if ((d->blocked && !evenWhenBlocked) || d->pendingEvent || !kyHierarchyRunning())
        return;
    d->pendingEvent = new (std::nothrow) KyPrivateRefreshEvent;
    if (!d->pendingEvent)
        throw QStringLiteral("Out of Memory");
    // The queue owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(this, d->pendingEvent);
}

void KyHierarchyView::updateNode()
{
    d->rebuildPending = true;
    post(false);
}

void KyHierarchyView::updateItems()
{
    d->rowsPending = true;
    post(false);
}

void KyHierarchyView::updateSelection()
{
    d->selectionPending = true;
    post(true);
}

void KyHierarchyView::blockRefresh()
{
    d->blocked = true;
}

void KyHierarchyView::unblockRefresh()
{
    // Must be cleared before updateNode, whose post would otherwise return without sending
    // anything.
    d->blocked = false;
    updateNode();
}

// The order matters: buildList sets selectionPending and clears rowsPending, so a rebuild is
// followed by the selection and spares the row refresh.
void KyHierarchyView::performPending()
{
    if (d->blocked)
        return;
    if (d->rebuildPending)
        buildList();
    if (d->selectionPending)
        refreshSelection();
    if (d->rowsPending)
        refreshItems();
}

// Does the outstanding work at once instead of waiting for the event; with no mark set it does
// nothing.
void KyHierarchyView::refresh()
{
    performPending();
}

bool KyHierarchyView::event(QEvent* e)
{
    if (e->type() == QEvent::Type(RefreshEvent)) {
        performPending();
        // Lets post send the next event. Qt deletes this one once it has been handled.
        d->pendingEvent = nullptr;
        return true;
    }
    return QTreeWidget::event(e);
}

void KyHierarchyView::showEvent(QShowEvent* e)
{
    // Catches up on changes for which no event was posted, before the tree is shown.
    performPending();
    QTreeWidget::showEvent(e);
}

void KyHierarchyView::changeEvent(QEvent* e)
{
    QTreeWidget::changeEvent(e);
    // The new style's pixmaps and metrics reach every row.
    if (e->type() == QEvent::StyleChange && d) {
        // Comes before the rebuild, so that the new rows are made after the old pixmaps are
        // forgotten.
        KyHierarchyItem::forgetPixmaps();
        d->rebuildPending = true;
        performPending();
    }
}

void KyHierarchyView::resizeEvent(QResizeEvent* e)
{
    QTreeWidget::resizeEvent(e);
    resizeColumn();
}

void KyHierarchyView::refreshSelection()
{
    // The rows are the source just now, and writing the nodes' state back halfway would undo
    // choices not yet passed on. selectionPending stays set for a later call.
    if (d->pushingSelection)
        return;
    // setSelected would otherwise report a change and send the selection back to the nodes.
    const bool wasBlocked = blockSignals(true);
    for (KyHierarchyItem* row : rows()) {
        const KyNode* node = row->getNode();
        // A path row stays unselected even when its node is selected.
        const bool on = node && node->isSelected() && (row->flags() & Qt::ItemIsSelectable);
        if (row->isSelected() != on)
            row->setSelected(on);
        // With several selected nodes, the last one from the top ends up current and in view.
        // Scrolling also opens closed parents, and NoUpdate moves the current row without altering
        // the selection.
        if (on) {
            scrollToItem(row);
            selectionModel()->setCurrentIndex(indexFromItem(row), QItemSelectionModel::NoUpdate);
        }
    }
    viewport()->update();
    blockSignals(wasBlocked);
    d->selectionPending = false;
}

void KyHierarchyView::refreshItems()
{
    for (KyHierarchyItem* row : rows())
        row->refresh();
    viewport()->update();
    d->rowsPending = false;
}

// Passes a selection made in the tree on to the nodes. Nodes without a row are not reached, so one
// that the switches filter out keeps its state.
void KyHierarchyView::updateListSelection()
{
    d->pushingSelection = true;
    // A path row cannot be selected in any way, so its node is deselected with the rest.
    const QList<KyHierarchyItem*> all = rows();
    // Blocked so that dropping the path rows does not call this method again from within itself.
    const bool wasBlocked = blockSignals(true);
    for (KyHierarchyItem* row : all) {
        if (!(row->flags() & Qt::ItemIsSelectable) && row->isSelected())
            row->setSelected(false);
    }
    blockSignals(wasBlocked);
    for (KyHierarchyItem* row : all) {
        if (KyNode* node = row->getNode())
            node->select(row->isSelected());
    }
    d->pushingSelection = false;
}

// Takes the field by reference on behalf of the show switches. Setting the value it already has
// costs no rebuild.
void KyHierarchyView::setSwitch(bool& value, bool onOff)
{
    if (value == onOff)
        return;
    value = onOff;
    updateNode();
}

void KyHierarchyView::showFigures(bool onOff)
{
    setSwitch(d->showFigures, onOff);
}

void KyHierarchyView::showObjects(bool onOff)
{
    setSwitch(d->showObjects, onOff);
}

void KyHierarchyView::showCameras(bool onOff)
{
    setSwitch(d->showCameras, onOff);
}

void KyHierarchyView::showLights(bool onOff)
{
    setSwitch(d->showLights, onOff);
}

void KyHierarchyView::showWarpFields(bool onOff)
{
    setSwitch(d->showWarpFields, onOff);
}

void KyHierarchyView::showHidden(bool onOff)
{
    setSwitch(d->showHidden, onOff);
}

void KyHierarchyView::setParentInPlace(bool onOff)
{
    // Asks for no rebuild, as no row depends on it; the value is handed along when nodes are
    // attached or detached.
    d->parentInPlace = onOff;
}

bool KyHierarchyView::showingFigures() const
{
    return d->showFigures;
}

bool KyHierarchyView::showingObjects() const
{
    return d->showObjects;
}

bool KyHierarchyView::showingCameras() const
{
    return d->showCameras;
}

bool KyHierarchyView::showingLights() const
{
    return d->showLights;
}

bool KyHierarchyView::showingWarpFields() const
{
    return d->showWarpFields;
}

bool KyHierarchyView::showingHidden() const
{
    return d->showHidden;
}

bool KyHierarchyView::parentInPlace() const
{
    return d->parentInPlace;
}

void KyHierarchyView::expandAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<KyHierarchyItem*>(topLevelItem(i))->setOpenAndChildren(true);
}

void KyHierarchyView::closeAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<KyHierarchyItem*>(topLevelItem(i))->setOpenAndChildren(false);
}

void KyHierarchyView::expandSelected()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<KyHierarchyItem*>(topLevelItem(i))->setOpenSelectedAndChildren(true);
}

void KyHierarchyView::closeSelected()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<KyHierarchyItem*>(topLevelItem(i))->setOpenSelectedAndChildren(false);
}

// Checks an edited label and gives it to the node if it is free; otherwise the row gets the old
// label back.
void KyHierarchyView::renameItem(QTreeWidgetItem* item, int column, const QString& text)
{
    if (!item || item->type() != KyHierarchyItem::RowType || column != 0)
        return;
    auto* row = static_cast<KyHierarchyItem*>(item);
    KyNode* node = row->getNode();
    if (!node)
        return;
    const QString oldLabel = node->getLabel();
    // The label the node would get, so that " Foo " meets "Foo" in the lookup. Nothing to say
    // about an emptied editor or a label confirmed unchanged: the row just shows the label again.
    const QString label = text.trimmed();
    if (label.isEmpty() || label == oldLabel) {
        row->setText(0, oldLabel);
        return;
    }
    bool taken = false;
    // A bone's label must be unique within its skeleton only, so two figures may each have a
    // "Head". Other nodes are checked against the scene. A bone without a skeleton cannot be
    // checked, and its rename is refused.
    if (node->inherits("KyBone")) {
        KySkeleton* skeleton = node->getSkeleton();
        const KyNode* found = skeleton ? skeleton->findBoneByLabel(label) : nullptr;
        taken = !skeleton || (found && found != node);
    } else {
        const KyNode* found = kyScene ? kyScene->findNodeByLabel(label) : nullptr;
        taken = found && found != node;
    }
    if (taken) {
        row->setText(0, oldLabel);
        KyMessageService::critical(QApplication::activeModalWidget(), tr("Error"),
                                   tr("An item with the name you chose already exists, please choose another name."));
        return;
    }
    node->setLabel(label);
    // Read back from the node, so that the row shows the label the node really has.
    row->setText(0, node->getLabel());
    if (isSortingEnabled())
        sortItems(sortColumn(), header()->sortIndicatorOrder());
}

// Toggles visibility in column 1 and selectability in column 2; a click on the label only selects.
// The row is updated through the node's signals, not here.
void KyHierarchyView::itemClicked(QTreeWidgetItem* item, const QPoint&, int column)
{
    if (!item || column <= 0 || item->type() != KyHierarchyItem::RowType)
        return;
    KyNode* node = static_cast<KyHierarchyItem*>(item)->getNode();
    if (!node)
        return;
    if (column == 1)
        node->setVisible(!node->isVisible());
    else if (column == 2)
        node->setSelectable(!node->isSelectable());
}

QStringList KyHierarchyView::mimeTypes() const
{
    return {KyNodeListDrag::mimeType()};
}

// Collects the selected nodes from the rows in tree order, not from the list passed in. Null, when
// nothing but bones is selected, keeps Qt from starting a drag; otherwise the caller owns the
// result.
QMimeData* KyHierarchyView::mimeData(const QList<QTreeWidgetItem*>&) const
{
    // Bones stay with their figures.
    QList<KyNode*> nodes;
    for (KyHierarchyItem* row : rows()) {
        KyNode* node = row->isSelected() ? row->getNode() : nullptr;
        if (node && !node->inherits("KyBone"))
            nodes.append(node);
    }
    return nodes.isEmpty() ? nullptr : new KyNodeListDrag(nodes);
}

bool KyHierarchyView::canDrop(const QTreeWidgetItem* item, const QList<KyNode*>& nodes) const
{
    // Never onto a dragged node or one of its descendants.
    const KyNode* node = item && item->type() == KyHierarchyItem::RowType
                             ? static_cast<const KyHierarchyItem*>(item)->getNode()
                             : nullptr;
    // Climbs from the target to its root. If A is dragged onto its grandchild C, the walk meets C,
    // B and then A, and the drop is refused, since it would make A its own ancestor. Empty space
    // gives no node and is allowed.
    for (; node; node = node->getNodeParent()) {
        if (nodes.contains(const_cast<KyNode*>(node)))
            return false;
    }
    return true;
}

// Both drag handlers ask this before they decode. A drag from another application has a null
// source().
bool KyHierarchyView::isNodeDrag(const QDropEvent* e)
{
    return e->mimeData() && e->mimeData()->hasFormat(KyNodeListDrag::mimeType()) &&
           KyDragRegistry::isOwnSource(e->source());
}

void KyHierarchyView::dragMoveEvent(QDragMoveEvent* e)
{
    // Called first for the toolkit's own handling such as auto-scrolling; its verdict on the drop
    // is then replaced below.
    QTreeWidget::dragMoveEvent(e);
    if (!isNodeDrag(e)) {
        e->ignore();
        return;
    }
    QTreeWidgetItem* row = itemAt(e->position().toPoint());
    // Empty space is a valid target: a drop there takes the nodes from their parents.
    if (!row) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return;
    }
    QList<KyNode*> nodes;
    KyNodeListDrag::decodeNodeList(e->mimeData(), nodes);
    // Marks the target as current while leaving the selection, which is what is being dragged, as
    // it is.
    setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    if (!nodes.isEmpty() && canDrop(row, nodes)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// Changes parents in the scene only. The base version is not called, so the toolkit moves no rows
// itself.
void KyHierarchyView::dropEvent(QDropEvent* e)
{
    if (!isNodeDrag(e)) {
        e->ignore();
        return;
    }
    QTreeWidgetItem* row = itemAt(e->position().toPoint());
    QList<KyNode*> nodes;
    if (!KyNodeListDrag::decodeNodeList(e->mimeData(), nodes) || (row && !canDrop(row, nodes))) {
        e->ignore();
        return;
    }
    // Copy, never move: the rows come back from the scene, the toolkit must not take them away.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // Stays null for a drop on empty space, and the nodes then become roots.
    KyNode* newParent = row && row->type() == KyHierarchyItem::RowType ? static_cast<KyHierarchyItem*>(row)->getNode()
                                                                       : nullptr;
    // One hold spans the whole loop, so the changes to several nodes are accepted together under a
    // single name.
    KyUndoStackHold hold;
    for (KyNode* node : std::as_const(nodes)) {
        if (KyNode* parent = node->getNodeParent())
            parent->removeNodeChild(node, d->parentInPlace);
        if (newParent)
            newParent->addNodeChild(node, d->parentInPlace);
    }
    hold.accept(tr("Parent Change"));
    // parentChanged may have asked for the same rebuild already; post still sends one event.
    updateNode();
}

// Acts on the selected rows, not on the row under the pointer, which is only passed along with the
// signal.
void KyHierarchyView::contextMenu(QTreeWidgetItem* item, const QPoint& point, int)
{
    KyNode* under = item && item->type() == KyHierarchyItem::RowType ? static_cast<KyHierarchyItem*>(item)->getNode()
                                                                     : nullptr;
    QList<KyNode*> targets;
    bool boneSeen = false;
    bool hasParent = false;
    for (KyHierarchyItem* row : rows()) {
        KyNode* node = row->isSelected() ? row->getNode() : nullptr;
        if (!node)
            continue;
        // A bone stands for its figure, because bones are not removed or unparented alone. Three
        // selected bones of one figure give one target, and the entry reads "Remove Figure from
        // Scene".
        if (node->inherits("KyBone")) {
            boneSeen = true;
            node = node->getSkeleton();
            if (!node)
                continue;
        }
        if (node->inherits("KySkeleton") && targets.contains(node))
            continue;
        targets.append(node);
        hasParent = hasParent || node->getNodeParent();
    }
    if (targets.isEmpty())
        return;

    KyMenu menu;
    const bool many = targets.size() > 1;
    // An entry that is not offered keeps -1, which is why a negative choice is ruled out first
    // after the menu closes.
    int unparent = -1;
    int remove = -1;
    if (!boneSeen) {
        if (hasParent) {
            unparent = menu.addItem(many ? tr("Unparent Items") : tr("Unparent Item"));
            menu.addSeparator(-1);
        }
        remove = menu.addItem(many ? tr("Remove Items from Scene") : tr("Remove Item from Scene"));
    } else {
        remove = menu.addItem(many ? tr("Remove Items from Scene") : tr("Remove Figure from Scene"));
    }
    // Listeners can add entries of their own; choosing one of those matches neither id and ends
    // the method below. The menu lives on the stack, so its pointer must not be kept.
    emit contextMenuAboutToShow(&menu, under);
    const int chosen = menu.exec(point);
    if (chosen < 0 || (chosen != remove && chosen != unparent))
        return;
    // Opened only after a choice, so a dismissed menu leaves the undo stack alone.
    KyUndoStackHold hold;
    if (chosen == remove) {
        for (KyNode* node : std::as_const(targets)) {
            if (kyScene)
                kyScene->removeNode(node);
        }
        hold.accept(tr("Delete"));
    } else {
        // In a mixed selection, targets that have no parent are passed over.
        for (KyNode* node : std::as_const(targets)) {
            if (KyNode* parent = node->getNodeParent())
                parent->removeNodeChild(node, d->parentInPlace);
        }
        hold.accept(tr("Unparent"));
    }
}
