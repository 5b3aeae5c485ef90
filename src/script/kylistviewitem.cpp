/*
 * Gives scripts an object for one row of a list view and forwards its calls to the toolkit row
 * behind it. Ownership moves between the two: while the row sits in a tree the object is kept for
 * it, after take the script owns the object and the object owns the row, and itemGone cuts the
 * link. Without a row the id can still be read, other reads give empty, zero, false or null, and
 * writes do nothing. Parents, children and siblings are not stored but looked up in the toolkit's
 * tree on each call.
 */
#include "script/kylistviewitem.h"

#include "base/kyscriptownership.h"
#include "script/kylistview.h"
#include "script/kylistviewitemwrapper.h"
#include "script/kyscriptnew.h"

#include <QtQml/QJSEngine>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

namespace {

// Where a row keeps what the toolkit's rows have no place for.
constexpr int kyListViewItemRenameRole = Qt::UserRole + 1;
// Kept in column 0 for the whole row, whereas the rename role is set column by column.
// KyListView::removeColumn moves the rename role by its number, so both files must agree on it.
constexpr int kyListViewItemMultiLineRole = Qt::UserRole + 2;

} // namespace

// A null item means that the object has no row, and the methods test it before they use the row.
struct KyListViewItem::Private
{
    KyListViewItemWrapper* item = nullptr;
    int id = -1;
    // Taken out of its parent: the row is the object's.
    bool owns = false;
};

// The other constructors run this one first, so d exists before a wrapper is handed this object.
KyListViewItem::KyListViewItem(int id) : d(std::make_unique<Private>())
{
    d->id = id;
}

KyListViewItem::KyListViewItem(KyListView* parent, int id) : KyListViewItem(id)
{
    // With no parent, or no view behind it, the object stays without a row.
    if (QTreeWidget* view = parent ? parent->treeWidget() : nullptr)
        attach(kyScriptNew<KyListViewItemWrapper>(this, view));
}

KyListViewItem::KyListViewItem(KyListViewItem* parent, int id) : KyListViewItem(id)
{
    if (QTreeWidgetItem* row = parent ? parent->getItem() : nullptr)
        attach(kyScriptNew<KyListViewItemWrapper>(this, row));
}

KyListViewItem::~KyListViewItem()
{
    // The pointer is cleared before the row is touched, so whatever the delete sets off finds no
    // row here.
    KyListViewItemWrapper* item = std::exchange(d->item, nullptr);
    if (!item)
        return;
    item->forgetScriptObject();
    // A row still in a tree belongs to the toolkit and stays. Only one that take removed is
    // deleted with its object.
    if (d->owns)
        delete item;
}

void KyListViewItem::attach(KyListViewItemWrapper* item)
{
    d->item = item;
    // The row keeps its object while it lives, whatever scripts do with it.
    KyScriptOwnership::keep(this);
}

QTreeWidgetItem* KyListViewItem::getItem() const
{
    return d->item;
}

void KyListViewItem::itemGone()
{
    // With the pointer cleared, the destructor returns early and does not delete the row a second
    // time.
    d->item = nullptr;
    d->owns = false;
    // An object that no interpreter has handed out goes now; one that a script may still hold is
    // the script's from now on.
    if (qjsEngine(this))
        KyScriptOwnership::giveToScript(this);
    else
        deleteLater();
}

void KyListViewItem::setFlag(Qt::ItemFlag flag, bool on)
{
    if (d->item)
        d->item->setFlags(on ? d->item->flags() | flag : d->item->flags() & ~flag);
}

bool KyListViewItem::isDragEnabled() const
{
    return d->item && d->item->flags().testFlag(Qt::ItemIsDragEnabled);
}

void KyListViewItem::setDragEnabled(bool enabled)
{
    setFlag(Qt::ItemIsDragEnabled, enabled);
}

bool KyListViewItem::isDropEnabled() const
{
    return d->item && d->item->flags().testFlag(Qt::ItemIsDropEnabled);
}

void KyListViewItem::setDropEnabled(bool enabled)
{
    setFlag(Qt::ItemIsDropEnabled, enabled);
}

bool KyListViewItem::isExpandable() const
{
    // Tells what setExpandable asked for, not whether there are children: a row with children
    // under the toolkit's default policy gives false.
    return d->item && d->item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void KyListViewItem::setExpandable(bool expandable)
{
    // Switched off, the row still shows its arrow when it has children.
    if (d->item)
        d->item->setChildIndicatorPolicy(expandable ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool KyListViewItem::isOpen() const
{
    return d->item && d->item->isExpanded();
}

void KyListViewItem::setOpen(bool open)
{
    if (d->item)
        d->item->setExpanded(open);
}

bool KyListViewItem::isSelectable() const
{
    return d->item && d->item->flags().testFlag(Qt::ItemIsSelectable);
}

void KyListViewItem::setSelectable(bool selectable)
{
    setFlag(Qt::ItemIsSelectable, selectable);
}

bool KyListViewItem::isSelected() const
{
    return d->item && d->item->isSelected();
}

void KyListViewItem::setSelected(bool selected)
{
    if (d->item)
        d->item->setSelected(selected);
}

bool KyListViewItem::isVisible() const
{
    // Only the row's own hidden mark counts. A row inside a closed parent is still visible by this
    // test.
    return d->item && !d->item->isHidden();
}

void KyListViewItem::setVisible(bool visible)
{
    if (d->item)
        d->item->setHidden(!visible);
}

bool KyListViewItem::isEnabled() const
{
    return d->item && !d->item->isDisabled();
}

void KyListViewItem::setEnabled(bool enabled)
{
    if (d->item)
        d->item->setDisabled(!enabled);
}

bool KyListViewItem::isMultiLinesEnabled() const
{
    return d->item && d->item->data(0, kyListViewItemMultiLineRole).toBool();
}

void KyListViewItem::setMultiLinesEnabled(bool enabled)
{
    if (d->item)
        d->item->setData(0, kyListViewItemMultiLineRole, enabled);
}

int KyListViewItem::getId() const
{
    return d->id;
}

QString KyListViewItem::text(int column) const
{
    // Reading past the last column gives an empty text and makes no room, so only negative columns
    // are stopped here. setText needs the upper limit too.
    return d->item && column >= 0 ? d->item->text(column) : QString();
}

void KyListViewItem::setText(int column, const QString& text)
{
    if (d->item && KyListView::isColumn(column))
        d->item->setText(column, text);
}

KyListViewItem* KyListViewItem::firstChild() const
{
    return d->item ? KyListViewItemWrapper::scriptObjectOf(d->item->child(0)) : nullptr;
}

KyListViewItem* KyListViewItem::nextSibling() const
{
    if (!d->item)
        return nullptr;
    // The last child, say index 2 of 3, asks for index 3, for which the toolkit gives null. A
    // top-level row has no parent row, so the view is asked for its neighbour instead.
    if (QTreeWidgetItem* up = d->item->parent())
        return KyListViewItemWrapper::scriptObjectOf(up->child(up->indexOfChild(d->item) + 1));
    QTreeWidget* view = d->item->treeWidget();
    return view ? KyListViewItemWrapper::scriptObjectOf(view->topLevelItem(view->indexOfTopLevelItem(d->item) + 1))
                : nullptr;
}

KyListViewItem* KyListViewItem::parent() const
{
    return d->item ? KyListViewItemWrapper::scriptObjectOf(d->item->parent()) : nullptr;
}

KyListViewItem* KyListViewItem::itemAbove() const
{
    QTreeWidget* view = d->item ? d->item->treeWidget() : nullptr;
    // Above and below go by the displayed order across levels, so the row above can be the parent
    // or the last open descendant of a sibling.
    return view ? KyListViewItemWrapper::scriptObjectOf(view->itemAbove(d->item)) : nullptr;
}

KyListViewItem* KyListViewItem::itemBelow() const
{
    QTreeWidget* view = d->item ? d->item->treeWidget() : nullptr;
    return view ? KyListViewItemWrapper::scriptObjectOf(view->itemBelow(d->item)) : nullptr;
}

void KyListViewItem::take()
{
    QTreeWidgetItem* row = d->item;
    if (!row)
        return;
    // A top-level row has no parent row and must be taken from the view. A row already out of the
    // tree passes both branches unchanged.
    if (QTreeWidgetItem* up = row->parent())
        up->removeChild(row);
    else if (QTreeWidget* view = row->treeWidget())
        view->takeTopLevelItem(view->indexOfTopLevelItem(row));
    // From here on the destructor deletes the row, together with the rows under it. insertItem
    // reverses this and the next step once the row has a parent again.
    d->owns = true;
    KyScriptOwnership::giveToScript(this);
}

void KyListViewItem::insertItem(KyListViewItem* newChild)
{
    QTreeWidgetItem* child = newChild ? newChild->d->item : nullptr;
    if (!d->item || !child)
        return;
    // Walks from this row to the top, starting at the row itself. So a row can go neither into
    // itself nor under one of its own descendants, which would make a loop.
    for (QTreeWidgetItem* up = d->item; up; up = up->parent()) {
        if (up == child)
            return;
    }
    // The toolkit ignores a child that still has a parent or a view, so the row comes out first.
    newChild->take();
    // Index 0 puts the newest child first: inserting a and then b gives b, a in an unsorted view.
    d->item->insertChild(0, child);
    newChild->d->owns = false;
    KyScriptOwnership::keep(newChild);
}

void KyListViewItem::removeItem(KyListViewItem* item)
{
    // Only a direct child is taken out. Its row lives on with its object, unlike in deleteItem.
    if (d->item && item && item->d->item && item->d->item->parent() == d->item)
        item->take();
}

int KyListViewItem::depth() const
{
    // A top-level row has depth 0, its child 1 and a grandchild 2.
    int depth = 0;
    for (QTreeWidgetItem* up = d->item ? d->item->parent() : nullptr; up; up = up->parent())
        ++depth;
    return depth;
}

void KyListViewItem::setPixmap(int column, const QPixmap& pixmap)
{
    if (d->item && KyListView::isColumn(column))
        d->item->setIcon(column, QIcon(pixmap));
}

QPixmap KyListViewItem::pixmap(int column) const
{
    if (!d->item || column < 0)
        return QPixmap();
    const QIcon icon = d->item->icon(column);
    // An icon made by setPixmap knows one size, that of its pixmap, so the first size is the right
    // one to ask for.
    const QList<QSize> sizes = icon.availableSizes();
    return icon.isNull() || sizes.isEmpty() ? QPixmap() : icon.pixmap(sizes.first());
}

QString KyListViewItem::key(int column, bool) const
{
    return text(column);
}

int KyListViewItem::compare(KyListViewItem* i, int col, bool ascending) const
{
    // The sign follows the order of the user's locale. ascending does not turn it round, and a
    // missing row counts as equal.
    return i ? key(col, ascending).localeAwareCompare(i->key(col, ascending)) : 0;
}

void KyListViewItem::sortChildItems(int column, bool ascending)
{
    if (d->item && column >= 0)
        d->item->sortChildren(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int KyListViewItem::childCount() const
{
    return d->item ? d->item->childCount() : 0;
}

KyListView* KyListViewItem::listView() const
{
    // This can make a new list view object when the view has none at the moment. A taken row has
    // no view and gives null.
    return d->item ? KyListView::of(d->item->treeWidget()) : nullptr;
}

void KyListViewItem::sort()
{
    QTreeWidget* view = d->item ? d->item->treeWidget() : nullptr;
    if (view)
        d->item->sortChildren(view->sortColumn(), view->header()->sortIndicatorOrder());
}

void KyListViewItem::moveItem(KyListViewItem* after)
{
    QTreeWidgetItem* row = d->item;
    QTreeWidgetItem* other = after ? after->d->item : nullptr;
    // Both rows must be siblings. Top-level rows have null parents in whichever view they are, so
    // the views are compared as well.
    if (!row || !other || other == row || other->parent() != row->parent() || other->treeWidget() != row->treeWidget())
        return;
    const bool wasSelected = row->isSelected();
    if (QTreeWidgetItem* up = row->parent()) {
        up->removeChild(row);
        // The index is looked up after the removal, which can shift it. Moving A behind C in A, B,
        // C, D leaves B, C, D with C at 1, so A goes in at 2 and gives B, C, A, D. The old index
        // would have put it behind D.
        up->insertChild(up->indexOfChild(other) + 1, row);
    } else if (QTreeWidget* view = row->treeWidget()) {
        view->takeTopLevelItem(view->indexOfTopLevelItem(row));
        view->insertTopLevelItem(view->indexOfTopLevelItem(other) + 1, row);
    } else {
        // Two taken rows get here, since their null parents and null views compare equal above.
        return;
    }
    // A row loses its selection when it leaves the tree.
    row->setSelected(wasSelected);
}

void KyListViewItem::startRename(int col)
{
    QTreeWidget* view = d->item ? d->item->treeWidget() : nullptr;
    if (!view || !renameEnabled(col))
        return;
    // Rows are not editable by default, and editItem opens no editor without this flag.
    d->item->setFlags(d->item->flags() | Qt::ItemIsEditable);
    view->editItem(d->item, col);
}

void KyListViewItem::setRenameEnabled(int col, bool b)
{
    if (d->item && KyListView::isColumn(col))
        d->item->setData(col, kyListViewItemRenameRole, b);
}

bool KyListViewItem::renameEnabled(int col) const
{
    // A column that was never set reads as false, so renaming is off until a script allows it.
    return d->item && col >= 0 && d->item->data(col, kyListViewItemRenameRole).toBool();
}

void KyListViewItem::deleteItem(KyListViewItem* item)
{
    // Deletes the direct child's row along with the rows under it; the script object itself is not
    // deleted by this line.
    if (d->item && item && item->d->item && item->d->item->parent() == d->item)
        delete item->d->item;
}
