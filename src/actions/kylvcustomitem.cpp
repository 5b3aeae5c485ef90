/*
 * Applies trees of rows, finds rows by number and moves them, for the row classes built on it. A
 * row's apply() runs applyChildren() for the rows below it and then applyNext() for the next
 * sibling. When a loop is already at that row, applyNext() only marks it as handed on, so long
 * lists do not deepen the call stack. The running loops stand in one shared list, and the menu and
 * toolbar stacks hold what the rows below are to fill; both are put back after a throw.
 */
#include "actions/kylvcustomitem.h"

#include "actions/kyaction.h"
#include "actions/kyactionbarstack.h"
#include "actions/kyactionmenustack.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtCore/QList>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

// One loop along a list of siblings, and the row it is applying: when that row hands on, the
// loop takes the next sibling instead of the row calling it.
struct KyLVApplyLoop
{
    // Compared with the row that calls applyNext(), to tell a call made within this loop from a
    // direct one.
    const QTreeWidgetItem* current = nullptr;
    // Cleared before each row applies and set by applyNext().
    bool handOn = false;
};

// The innermost loop is last. Loops nest when a row applies its children, and the outer one is
// last again once they are done.
QList<KyLVApplyLoop*>& kyLVApplyLoops()
{
    static QList<KyLVApplyLoop*> loops;
    return loops;
}

// Leaves the list of loops as it found it, also when a row throws.
class KyLVApplyLoopFrame
{
public:
    explicit KyLVApplyLoopFrame(KyLVApplyLoop* loop) { kyLVApplyLoops().append(loop); }
    ~KyLVApplyLoopFrame() { kyLVApplyLoops().removeLast(); }
    KyLVApplyLoopFrame(const KyLVApplyLoopFrame&) = delete;
    KyLVApplyLoopFrame& operator=(const KyLVApplyLoopFrame&) = delete;
};

QTreeWidgetItem* kyLVNextSibling(const QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent()) {
        const int at = parent->indexOfChild(const_cast<QTreeWidgetItem*>(item));
        return at >= 0 && at + 1 < parent->childCount() ? parent->child(at + 1) : nullptr;
    }
    QTreeWidget* view = item->treeWidget();
    if (!view)
        return nullptr;
    const int at = view->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    return at >= 0 && at + 1 < view->topLevelItemCount() ? view->topLevelItem(at + 1) : nullptr;
}

// Applies from first on along its siblings; rows of another kind are passed over with the
// warning, so that what follows them is not lost from the rebuilt menu, toolbar or layout.
const char kyLVSiblingWarning[] = "Wrong sibling type in KyLVCustomItem::applyNext()";

// For rows A, B, C, A applies and its applyNext() sets handOn, the loop goes on to B and then C,
// and ends as C has no next sibling; the three run at the same call depth.
void kyLVApplyFrom(QTreeWidgetItem* first, const char* firstWarning)
{
    KyLVApplyLoop loop;
    KyLVApplyLoopFrame frame(&loop);
    // The next sibling is looked up after the row has applied, so the row must still exist then.
    for (QTreeWidgetItem* item = first; item; item = kyLVNextSibling(item)) {
        auto* row = KyLVCustomItem::isCustomItem(item) ? dynamic_cast<KyLVCustomItem*>(item) : nullptr;
        if (!row) {
            qWarning("%s", item == first ? firstWarning : kyLVSiblingWarning);
            continue;
        }
        loop.current = row;
        loop.handOn = false;
        row->apply();
        // A row that does not hand on ends the walk, as its recursive form would.
        if (!loop.handOn)
            return;
    }
}

} // namespace

struct KyLVCustomItem::Private
{
    quint64 rowId = 0;
};

namespace {

// Counts up from 1 without reusing a number, so an id that outlives its row matches no other row,
// and 0 can stand for no row.
quint64 kyLVNewRowId()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

// The base gets the type alone, because passing it the view would append the row; new rows go
// first here.
KyLVCustomItem::KyLVCustomItem(QTreeWidget* view, int type)
    : QTreeWidgetItem(type), d(std::make_unique<Private>())
{
    d->rowId = kyLVNewRowId();
    // Replaces Qt's default flags, which allow dragging and dropping; derived rows add back what
    // they need.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (view)
        view->insertTopLevelItem(0, this);
}

KyLVCustomItem::KyLVCustomItem(QTreeWidgetItem* parent, int type)
    : QTreeWidgetItem(type), d(std::make_unique<Private>())
{
    d->rowId = kyLVNewRowId();
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (parent)
        parent->insertChild(0, this);
}

KyLVCustomItem::~KyLVCustomItem() = default;

void KyLVCustomItem::applyChildren()
{
    if (childCount() > 0)
        kyLVApplyFrom(child(0), "Wrong child type in KyLVCustomItem::applyChildren()");
}

// A row has to call this from its apply(), or the siblings after it are not applied.
void KyLVCustomItem::applyNext()
{
    QList<KyLVApplyLoop*>& loops = kyLVApplyLoops();
    // Loops over this row's children have ended by now, so a loop applying this row is the last
    // one. Otherwise apply() was called directly, and a new loop starts at the next sibling.
    if (!loops.isEmpty() && loops.last()->current == this) {
        loops.last()->handOn = true;
        return;
    }
    if (QTreeWidgetItem* next = kyLVNextSibling(this))
        kyLVApplyFrom(next, kyLVSiblingWarning);
}

quint64 KyLVCustomItem::getRowId() const
{
    return d->rowId;
}

KyLVCustomItem* KyLVCustomItem::findRow(const QTreeWidget* view, quint64 rowId)
{
    if (!view || rowId == 0)
        return nullptr;
    // Visits nested rows too. It compares numbers and follows no pointer from the caller's id, so
    // a deleted row is simply not found.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(view)); *it; ++it) {
        if (!isCustomItem(*it))
            continue;
        auto* row = dynamic_cast<KyLVCustomItem*>(*it);
        if (row && row->d->rowId == rowId)
            return row;
    }
    return nullptr;
}

bool KyLVCustomItem::isCustomItem(const QTreeWidgetItem* item)
{
    // The whole mask must be present, as another item's type may share some of its bits.
    return item && (item->type() & CustomItemBit) == CustomItemBit;
}

// Null without an application object or a main window, so callers have to test it.
KyActionMgr* KyLVCustomItem::getActionMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getActionMgr() : nullptr;
}

KyPaneMgr* KyLVCustomItem::getPaneMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getPaneMgr() : nullptr;
}

QString KyLVCustomItem::actionMenuText(const QString& className)
{
    KyActionMgr* mgr = getActionMgr();
    KyAction* action = mgr ? mgr->findAction(className) : nullptr;
    return action ? action->text() : QString();
}

// Empty when there is no manager or it does not know the name.
QString KyLVCustomItem::customActionMenuText(const QString& name)
{
    KyActionMgr* mgr = getActionMgr();
    const int which = mgr ? mgr->findCustomAction(name) : -1;
    return which >= 0 ? mgr->getCustomActionText(which) : QString();
}

namespace {

template <class Stack, class T>
void kyLVApplyChildrenWithin(KyLVCustomItem* row, T* top, const char* failure)
{
    // At depth 2, top becomes the third entry, and popTo(2) removes it with whatever a throwing
    // row left above it.
    const int depth = Stack::depth();
    Stack::push(top);
    try {
        row->applyChildren();
    } catch (...) {
        // The exception ends here, so the menu or toolbar stays as far as it was filled and the
        // caller can still hand on to its next sibling.
        qWarning("%s", failure);
    }
    Stack::popTo(depth);
}

} // namespace

void KyLVCustomItem::applyChildrenInto(KyActionMenu* menu, const char* failure)
{
    kyLVApplyChildrenWithin<KyActionMenuStack>(this, menu, failure);
}

void KyLVCustomItem::applyChildrenOnto(KyToolBar* toolbar, const char* failure)
{
    kyLVApplyChildrenWithin<KyActionBarStack>(this, toolbar, failure);
}

// A row counts as within itself, so a caller that refuses such targets refuses the row itself too.
bool KyLVCustomItem::isWithin(const QTreeWidgetItem* row, const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* at = row; at; at = at->parent()) {
        if (at == item)
            return true;
    }
    return false;
}

namespace {

// The row leaves with its children and then belongs to no tree, so an insert has to follow.
void kyLVTakeRow(QTreeWidgetItem* row)
{
    if (QTreeWidgetItem* from = row->parent())
        from->takeChild(from->indexOfChild(row));
    else if (QTreeWidget* fromView = row->treeWidget())
        fromView->takeTopLevelItem(fromView->indexOfTopLevelItem(row));
}

// The index is brought into range, so -1 becomes 0 and one past the end appends. Without a parent
// or a view the row stays detached.
void kyLVInsertRow(QTreeWidgetItem* row, QTreeWidget* view, QTreeWidgetItem* parent, int index)
{
    if (parent)
        parent->insertChild(qBound(0, index, parent->childCount()), row);
    else if (view)
        view->insertTopLevelItem(qBound(0, index, view->topLevelItemCount()), row);
}

} // namespace

// The index counts the siblings without the row: in A, B, C, moving A to 1 gives B, A, C.
void KyLVCustomItem::moveRow(QTreeWidgetItem* row, QTreeWidget* view, QTreeWidgetItem* parent, int index)
{
    kyLVTakeRow(row);
    kyLVInsertRow(row, view, parent, index);
}

// The anchor must not lie below the row, or it would leave the tree along with it.
void KyLVCustomItem::moveRowAfter(QTreeWidgetItem* row, QTreeWidgetItem* anchor)
{
    if (row == anchor)
        return;
    QTreeWidget* view = anchor->treeWidget();
    QTreeWidgetItem* parent = anchor->parent();
    // The row leaves before the anchor's index is read, as its going may shift the anchor. In A,
    // B, C with A put after B, B is then at 0 and A goes in at 1, giving B, A, C; an index read
    // earlier would lead to 2 and put A last.
    kyLVTakeRow(row);
    const int at = parent ? parent->indexOfChild(anchor) : view->indexOfTopLevelItem(anchor);
    kyLVInsertRow(row, view, parent, at + 1);
}
