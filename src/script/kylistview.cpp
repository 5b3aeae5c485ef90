/*
 * Puts a Qt tree widget behind a list view object that scripts drive through properties, slots and
 * signals. Slots that take a row turn its script object into a toolkit row through rowOf, and rows
 * go back out through kyListViewObject. Toolkit signals, and the mouse and key events caught in
 * eventFilter, become the script's signals. The view holds a pointer to its script object and a
 * few settings in dynamic properties, so of can find the object again and the settings outlive it.
 * When there is no view, getters return a fixed fallback and setters do nothing.
 */
#include "script/kylistview.h"

#include "base/kyscriptownership.h"
#include "script/kylistviewitem.h"
#include "script/kylistviewitemwrapper.h"
#include "script/kyscriptnew.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

// What the view keeps for its script object and for the settings the toolkit's view has no
// place for.
const char* const kyListViewScriptObject = "kyScriptObject";
// These settings belong to the view and not to the script object, so a second object made by of
// reads what the first one set.
const char* const kyListViewItemMargin = "kyItemMargin";
const char* const kyListViewRenameAction = "kyRenameAction";
const char* const kyListViewToolTips = "kyShowToolTips";

// The most columns a row holds text in: the toolkit makes room for every column up to the one
// written, so a script's number must not ask for more than memory holds.
constexpr int kyListViewColumnLimit = 1024;

// The roles of a column that move with it when a column before it goes.
const int kyListViewColumnRoles[] = {Qt::DisplayRole, Qt::DecorationRole, Qt::TextAlignmentRole, Qt::ToolTipRole,
                                     Qt::UserRole + 1};

// The toolkit's view, telling whether a row is being renamed.
class KyListViewTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // state() is protected in QAbstractItemView, so asking it takes a subclass.
    bool isEditing() const { return state() == EditingState; }
};

KyListViewItem* kyListViewObject(const QTreeWidgetItem* item)
{
    return KyListViewItemWrapper::scriptObjectOf(item);
}

// Moves the column's roles of a row one column to the left, from column on.
void kyListViewShiftColumns(QTreeWidgetItem* row, int column, int count)
{
    // Goes left to right, so each value is read before it is overwritten. With column 1 of 4,
    // column 1 takes the values of 2, column 2 those of 3, and the loop ends there, as there is no
    // column 4 to read. The last role, Qt::UserRole + 1, is where kylistviewitem.cpp keeps whether
    // a column may be renamed, so that permission moves too.
    for (int c = column; c + 1 < count; ++c) {
        for (int role : kyListViewColumnRoles)
            row->setData(c, role, row->data(c + 1, role));
    }
}

} // namespace

// The tree is made as a KyListViewTree, the type isEditing looks for; the other constructor does
// the wiring.
KyListView::KyListView(KyWidget* parent) : KyListView(kyScriptNew<KyListViewTree>(widgetOf(parent)))
{
    // A new view has no columns until the script adds them.
    treeWidget()->setColumnCount(0);
}

// Wires a script object to a view, be it new or one whose earlier script object is gone. The
// connections have this object as their context, so Qt drops them when it is destroyed, as it does
// the event filters.
KyListView::KyListView(QTreeWidget* view) : KyScrollView(view)
{
    // Stored as a plain pointer that does not clear itself, so the destructor has to take it out
    // again.
    view->setProperty(kyListViewScriptObject, QVariant::fromValue<QObject*>(this));
    // Defaults go in only when the view has none yet. Without the check, an object made later by
    // of would reset the margin, rename action and tool tips that a script had set.
    if (!view->property(kyListViewItemMargin).isValid()) {
        view->setProperty(kyListViewItemMargin, 1);
        view->setProperty(kyListViewRenameAction, int(Accept));
        view->setProperty(kyListViewToolTips, true);
    }
    // Keys arrive at the view itself and mouse events at its viewport, so both are watched.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { emit currentChanged(kyListViewObject(current)); });
    // In single selection both forms are sent, the one with the row first. In the other modes only
    // the form without a row is sent, since there may be several rows selected.
    connect(view, &QTreeWidget::itemSelectionChanged, this, [this]() {
        QTreeWidget* v = treeWidget();
        if (v && v->selectionMode() == QAbstractItemView::SingleSelection)
            emit selectionChanged(selectedItem());
        emit selectionChanged();
    });
    connect(view, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { emit expanded(kyListViewObject(item)); });
    connect(view, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { emit collapsed(kyListViewObject(item)); });
    // A row's text changes while an editor is open only when the user renamed it.
    connect(view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!isEditing())
            return;
        KyListViewItem* object = kyListViewObject(item);
        emit itemRenamed(object, column);
        emit itemRenamed(object, column, item->text(column));
    });
}

KyListView::~KyListView()
{
    // The view may outlive this object. The property is removed only if it still names this
    // object, so a newer one registered on the same view stays. Left in place, it would make of
    // read a dangling pointer.
    QTreeWidget* view = treeWidget();
    if (view && view->property(kyListViewScriptObject).value<QObject*>() == this)
        view->setProperty(kyListViewScriptObject, QVariant());
}

QTreeWidget* KyListView::treeWidget() const
{
    // The cast holds because both constructors end up handing the base class a QTreeWidget.
    return static_cast<QTreeWidget*>(getWidget());
}

KyListView* KyListView::of(QTreeWidget* view)
{
    if (!view)
        return nullptr;
    // A property that was never set reads as a null pointer, so the first call for such a view
    // goes on to make an object.
    if (auto* known = qobject_cast<KyListView*>(view->property(kyListViewScriptObject).value<QObject*>()))
        return known;
    // The constructor registers the new object on the view, so the next call finds it. With
    // nothrow a failed allocation gives null, which is turned into a thrown QString.
    auto* made = new (std::nothrow) KyListView(view);
    if (!made)
        throw QStringLiteral("Out of Memory");
    KyScriptOwnership::giveToScript(made);
    return made;
}

// Accepts 0 to 1023. The items' setText, setPixmap and setRenameEnabled ask this before they
// write, so a huge column number is turned down before any room is made for it.
bool KyListView::isColumn(int column)
{
    return column >= 0 && column < kyListViewColumnLimit;
}

bool KyListView::isEditing() const
{
    // KyListViewTree has no Q_OBJECT macro, so dynamic_cast and not qobject_cast tells it apart. A
    // view of another class counts as not editing, and itemRenamed is not sent for it.
    auto* view = dynamic_cast<KyListViewTree*>(treeWidget());
    return view && view->isEditing();
}

// A row taken out of the tree has no tree widget and is refused like a row of another view. A
// non-null result also means that treeWidget() is not null, which is why callers use it unchecked.
QTreeWidgetItem* KyListView::rowOf(KyListViewItem* item) const
{
    QTreeWidget* view = treeWidget();
    QTreeWidgetItem* row = item ? item->getItem() : nullptr;
    return view && row && row->treeWidget() == view ? row : nullptr;
}

// Filters run before the view handles the event, so a slot still sees the current row and
// selection from before the click or key. Nothing is swallowed here: the event goes on to the base
// class, whose answer decides.
bool KyListView::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* view = treeWidget();
    if (!view)
        return KyScrollView::eventFilter(watched, event);
    if (watched == view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // The position is relative to the viewport, as itemAt and columnAt expect. Over empty
            // space the toolkit finds no row, and to the right of the last column the column is
            // -1.
            KyListViewItem* item = kyListViewObject(view->itemAt(at));
            const int column = view->columnAt(at.x());
            const QPoint global = mouse->globalPosition().toPoint();
            // The script gets the button as Qt's number: 1 for left, 2 for right, 4 for middle.
            const int button = int(mouse->button());
            if (event->type() == QEvent::MouseButtonPress) {
                emit pressed(item, global, column);
                emit pressed(item);
                emit mouseButtonPressed(button, item, global, column);
                if (mouse->button() == Qt::RightButton)
                    emit rightButtonPressed(item, global, column);
            } else if (event->type() == QEvent::MouseButtonRelease) {
                // clicked is for the left button alone, while mouseButtonClicked reports whichever
                // button it was. Qt delivers a double click as press, release, double click,
                // release, so a script hears clicked twice with doubleClicked in between.
                if (mouse->button() == Qt::LeftButton) {
                    emit clicked(item, global, column);
                    emit clicked(item);
                }
                emit mouseButtonClicked(button, item, global, column);
                if (mouse->button() == Qt::RightButton)
                    emit rightButtonClicked(item, global, column);
            } else {
                emit doubleClicked(item, global, column);
            }
            break;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            // Row and column are looked up by the viewport position, but the script gets the
            // screen position.
            emit contextMenuRequested(kyListViewObject(view->itemAt(menu->pos())), menu->globalPos(),
                                      view->columnAt(menu->pos().x()));
            break;
        }
        default:
            break;
        }
    } else if (watched == view && event->type() == QEvent::KeyPress && !isEditing()) {
        // While an editor is open, Return and Space belong to the text being typed, hence the
        // isEditing test above. Key_Return is the main key and Key_Enter the keypad's.
        const int key = static_cast<QKeyEvent*>(event)->key();
        KyListViewItem* current = kyListViewObject(view->currentItem());
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            emit returnPressed(current);
        else if (key == Qt::Key_Space)
            emit spacePressed(current);
    }
    return KyScrollView::eventFilter(watched, event);
}

int KyListView::getColumns() const
{
    QTreeWidget* v = treeWidget();
    return v ? v->columnCount() : 0;
}

int KyListView::getChildCount() const
{
    QTreeWidget* v = treeWidget();
    return v ? v->topLevelItemCount() : 0;
}

int KyListView::getTreeStepSize() const
{
    QTreeWidget* v = treeWidget();
    return v ? v->indentation() : 0;
}

void KyListView::setTreeStepSize(int size)
{
    if (QTreeWidget* v = treeWidget())
        v->setIndentation(size);
}

int KyListView::getItemMargin() const
{
    QTreeWidget* v = treeWidget();
    return v ? v->property(kyListViewItemMargin).toInt() : 0;
}

void KyListView::setItemMargin(int margin)
{
    if (QTreeWidget* v = treeWidget())
        v->setProperty(kyListViewItemMargin, margin);
}

int KyListView::getSortColumn() const
{
    QTreeWidget* v = treeWidget();
    return v ? v->sortColumn() : -1;
}

void KyListView::setSortColumn(int column)
{
    QTreeWidget* v = treeWidget();
    if (!v)
        return;
    // The indicator moves even when sorting is off, and keeps its direction. The rows are
    // reordered only when sorting is on.
    v->header()->setSortIndicator(column, v->header()->sortIndicatorOrder());
    if (v->isSortingEnabled() && column >= 0)
        v->sortItems(column, v->header()->sortIndicatorOrder());
}

int KyListView::getSelectionMode() const
{
    QTreeWidget* v = treeWidget();
    return v ? scriptSelectionMode(v->selectionMode()) : int(Single);
}

void KyListView::setSelectionMode(int mode)
{
    QTreeWidget* v = treeWidget();
    QAbstractItemView::SelectionMode toolkit;
    // toolkit has no value until toolkitSelectionMode reports success, so the conversion must stay
    // in the condition.
    if (v && toolkitSelectionMode(mode, toolkit))
        v->setSelectionMode(toolkit);
}

// The mode is worked out from the header and not stored. A stretched last section is looked for
// first. After that, one section that does not stretch, say the third of three, is enough for
// NoColumn, and so is a header without columns.
int KyListView::getResizeMode() const
{
    QTreeWidget* v = treeWidget();
    if (!v)
        return NoColumn;
    if (v->header()->stretchLastSection())
        return LastColumn;
    const int count = v->header()->count();
    for (int section = 0; section < count; ++section) {
        if (v->header()->sectionResizeMode(section) != QHeaderView::Stretch)
            return NoColumn;
    }
    return count > 0 ? AllColumns : NoColumn;
}

void KyListView::setResizeMode(int mode)
{
    QTreeWidget* v = treeWidget();
    if (!v || mode < NoColumn || mode > LastColumn)
        return;
    // Has to be switched off for AllColumns too, or getResizeMode would report LastColumn.
    v->header()->setStretchLastSection(mode == LastColumn);
    v->header()->setSectionResizeMode(mode == AllColumns ? QHeaderView::Stretch : QHeaderView::Interactive);
}

int KyListView::getDefaultRenameAction() const
{
    QTreeWidget* v = treeWidget();
    return v && v->property(kyListViewRenameAction).toInt() == Accept ? Accept : Reject;
}

void KyListView::setDefaultRenameAction(int action)
{
    QTreeWidget* v = treeWidget();
    if (v && (action == Accept || action == Reject))
        v->setProperty(kyListViewRenameAction, action);
}

int KyListView::getSortOrder() const
{
    QTreeWidget* v = treeWidget();
    // 1 is descending and 0 ascending, as in setSortOrder.
    return v && v->header()->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
}

void KyListView::setSortOrder(int order)
{
    QTreeWidget* v = treeWidget();
    if (!v || (order != 0 && order != 1))
        return;
    const Qt::SortOrder sortOrder = order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The column stays and the direction changes. As in setSortColumn, rows move only while
    // sorting is on.
    v->header()->setSortIndicator(v->sortColumn(), sortOrder);
    if (v->isSortingEnabled() && v->sortColumn() >= 0)
        v->sortItems(v->sortColumn(), sortOrder);
}

bool KyListView::getRootIsDecorated() const
{
    QTreeWidget* v = treeWidget();
    return v && v->rootIsDecorated();
}

void KyListView::setRootIsDecorated(bool decorated)
{
    if (QTreeWidget* v = treeWidget())
        v->setRootIsDecorated(decorated);
}

bool KyListView::getShowSortIndicator() const
{
    QTreeWidget* v = treeWidget();
    return v && v->header()->isSortIndicatorShown();
}

void KyListView::setShowSortIndicator(bool show)
{
    if (QTreeWidget* v = treeWidget())
        v->header()->setSortIndicatorShown(show);
}

bool KyListView::getShowToolTips() const
{
    QTreeWidget* v = treeWidget();
    return v && v->property(kyListViewToolTips).toBool();
}

void KyListView::setShowToolTips(bool show)
{
    if (QTreeWidget* v = treeWidget())
        v->setProperty(kyListViewToolTips, show);
}

bool KyListView::getAllColumnsShowFocus() const
{
    QTreeWidget* v = treeWidget();
    return v && v->allColumnsShowFocus();
}

void KyListView::setAllColumnsShowFocus(bool show)
{
    if (QTreeWidget* v = treeWidget())
        v->setAllColumnsShowFocus(show);
}

int KyListView::addColumn(const QString& label)
{
    QTreeWidget* v = treeWidget();
    if (!v || v->columnCount() >= kyListViewColumnLimit)
        return -1;
    // The count before the change is the new column's index: with two columns the new one is 2 and
    // the count becomes 3. A result of -1 means that there is no view or that 1024 columns are
    // reached.
    const int column = v->columnCount();
    v->setColumnCount(column + 1);
    v->headerItem()->setText(column, label);
    return column;
}

void KyListView::removeColumn(int index)
{
    QTreeWidget* v = treeWidget();
    if (!v || index < 0 || index >= v->columnCount())
        return;
    const int count = v->columnCount();
    // Lowering the count cuts columns from the end, so the values to the right of index first
    // slide left over it, in the header and in rows at every depth. Cutting first would lose the
    // last column's header text before it was moved.
    kyListViewShiftColumns(v->headerItem(), index, count);
    for (QTreeWidgetItemIterator it(v); *it; ++it)
        kyListViewShiftColumns(*it, index, count);
    v->setColumnCount(count - 1);
}

void KyListView::setColumnText(int index, const QString& label)
{
    QTreeWidget* v = treeWidget();
    if (v && index >= 0 && index < v->columnCount())
        v->headerItem()->setText(index, label);
}

QString KyListView::columnText(int index) const
{
    QTreeWidget* v = treeWidget();
    return v && index >= 0 && index < v->columnCount() ? v->headerItem()->text(index) : QString();
}

void KyListView::setColumnAlignment(int column, int align)
{
    QTreeWidget* v = treeWidget();
    if (!v || column < 0 || column >= v->columnCount())
        return;
    // The header holds the value that columnAlignment reads back. The rows are set one by one, as
    // each keeps its own alignment.
    v->headerItem()->setData(column, Qt::TextAlignmentRole, align);
    for (QTreeWidgetItemIterator it(v); *it; ++it)
        (*it)->setData(column, Qt::TextAlignmentRole, align);
}

int KyListView::columnAlignment(int column) const
{
    QTreeWidget* v = treeWidget();
    return v && column >= 0 && column < v->columnCount() ? v->headerItem()->data(column, Qt::TextAlignmentRole).toInt() : 0;
}

void KyListView::setColumnWidth(int column, int w)
{
    QTreeWidget* v = treeWidget();
    if (v && column >= 0 && column < v->columnCount())
        v->setColumnWidth(column, w);
}

int KyListView::columnWidth(int c) const
{
    QTreeWidget* v = treeWidget();
    return v && c >= 0 && c < v->columnCount() ? v->columnWidth(c) : 0;
}

void KyListView::ensureItemVisible(KyListViewItem* item)
{
    if (QTreeWidgetItem* row = rowOf(item))
        treeWidget()->scrollToItem(row);
}

void KyListView::clearSelection()
{
    if (QTreeWidget* v = treeWidget())
        v->clearSelection();
}

void KyListView::setSelectionAnchor(KyListViewItem* item)
{
    // NoUpdate makes the row current and leaves the selection alone, unlike setCurrentItem.
    if (QTreeWidgetItem* row = rowOf(item))
        treeWidget()->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
}

KyListViewItem* KyListView::currentItem() const
{
    QTreeWidget* v = treeWidget();
    return v ? kyListViewObject(v->currentItem()) : nullptr;
}

void KyListView::setCurrentItem(KyListViewItem* item)
{
    if (QTreeWidgetItem* row = rowOf(item))
        treeWidget()->setCurrentItem(row);
}

KyListViewItem* KyListView::selectedItem() const
{
    QTreeWidget* v = treeWidget();
    if (!v || v->selectionMode() != QAbstractItemView::SingleSelection)
        return nullptr;
    const QList<QTreeWidgetItem*> rows = v->selectedItems();
    return rows.isEmpty() ? nullptr : kyListViewObject(rows.first());
}

bool KyListView::isSelected(KyListViewItem* item) const
{
    QTreeWidgetItem* row = rowOf(item);
    return row && row->isSelected();
}

void KyListView::setSelected(KyListViewItem* item, bool selected)
{
    QTreeWidgetItem* row = rowOf(item);
    if (!row)
        return;
    // Where one row is selected at most, selecting one takes the others' selection.
    if (selected && treeWidget()->selectionMode() == QAbstractItemView::SingleSelection)
        treeWidget()->setCurrentItem(row);
    // When selected is false this is the only step, so the current row does not change.
    row->setSelected(selected);
}

void KyListView::setOpen(KyListViewItem* item, bool open)
{
    if (QTreeWidgetItem* row = rowOf(item))
        row->setExpanded(open);
}

bool KyListView::isOpen(KyListViewItem* item) const
{
    QTreeWidgetItem* row = rowOf(item);
    return row && row->isExpanded();
}

KyListViewItem* KyListView::firstChild() const
{
    QTreeWidget* v = treeWidget();
    return v ? kyListViewObject(v->topLevelItem(0)) : nullptr;
}

KyListViewItem* KyListView::lastItem() const
{
    QTreeWidget* v = treeWidget();
    // An empty view asks for row -1, for which the toolkit gives null.
    QTreeWidgetItem* row = v ? v->topLevelItem(v->topLevelItemCount() - 1) : nullptr;
    // Goes down through open rows only. With A and an open B that holds B1 and a closed B2, the
    // answer is B2, whatever B2 contains.
    while (row && row->isExpanded() && row->childCount() > 0)
        row = row->child(row->childCount() - 1);
    return kyListViewObject(row);
}

void KyListView::setSorting(int column)
{
    setSorting(column, true);
}

void KyListView::setSorting(int column, bool ascending)
{
    QTreeWidget* v = treeWidget();
    if (!v)
        return;
    // A negative column turns sorting off and leaves the rows in their present order.
    if (column < 0) {
        v->setSortingEnabled(false);
        return;
    }
    // From here on the toolkit keeps rows in order as they are added or changed. setSortColumn and
    // setSortOrder look at this switch.
    v->setSortingEnabled(true);
    v->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void KyListView::sort()
{
    QTreeWidget* v = treeWidget();
    // Sorts once by the present column and direction, even while automatic sorting is off.
    if (v && v->sortColumn() >= 0)
        v->sortItems(v->sortColumn(), v->header()->sortIndicatorOrder());
}

KyListViewItem* KyListView::findItem(const QString& text, int column) const
{
    return findItem(text, column, ExactMatch | CaseSensitive);
}

KyListViewItem* KyListView::findItem(const QString& text, int column, int compare) const
{
    QTreeWidget* v = treeWidget();
    if (!v || column < 0 || column >= v->columnCount())
        return nullptr;
    // 0x1 becomes 0x11, the value the form with two arguments passes. 0 becomes 0x10, which
    // compares the whole text but ignores case.
    if (compare == CaseSensitive || compare == 0)
        compare |= ExactMatch;
    // Without MatchRecursive only the top-level rows would be searched.
    Qt::MatchFlags flags = Qt::MatchRecursive;
    if (compare & CaseSensitive)
        flags |= Qt::MatchCaseSensitive;
    // One kind of match is used, and the first in this order wins: 0x6 means begins with, and 0x3
    // means begins with, minding case.
    if (compare & ExactMatch)
        flags |= Qt::MatchFixedString;
    else if (compare & BeginsWith)
        flags |= Qt::MatchStartsWith;
    else if (compare & EndsWith)
        flags |= Qt::MatchEndsWith;
    else
        flags |= Qt::MatchContains;
    const QList<QTreeWidgetItem*> rows = v->findItems(text, flags, column);
    return rows.isEmpty() ? nullptr : kyListViewObject(rows.first());
}

bool KyListView::isRenaming() const
{
    return isEditing();
}

void KyListView::hideColumn(int column)
{
    QTreeWidget* v = treeWidget();
    // A hidden column keeps its index and text and still counts in getColumns.
    if (v && column >= 0 && column < v->columnCount())
        v->setColumnHidden(column, true);
}

void KyListView::clear()
{
    // The rows go, while the columns and the header stay.
    if (QTreeWidget* v = treeWidget())
        v->clear();
}

void KyListView::deleteItem(KyListViewItem* item)
{
    // rowOf gives null for a row that is not in this view, and deleting null does nothing. The
    // rows below a deleted row go with it.
    delete rowOf(item);
}
