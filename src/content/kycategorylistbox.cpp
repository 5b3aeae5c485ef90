/*
 * Keeps a row-ordered copy of the list's selection and reports changes of it, clicks, key moves
 * and drops as signals; it changes no category itself. A selection change rebuilds the copy and
 * announces the one selected category, or null for none or several. A left press arms a drag, a
 * long enough move starts it, and a release ends it and is sorted into a check box hit or a plain
 * click. Drag moves and drops go through the same decision, so a drop is accepted under the rules
 * shown while hovering.
 */
#include "content/kycategorylistbox.h"

#include "base/kydragregistry.h"
#include "base/kytsharedpointer.h"
#include "content/database/kycontentdbrunner.h"
#include "content/kycontentcategory.h"
#include "content/kycontentcategorydrag.h"
#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentlistdrag.h"
#include "content/kyitempaintdelegate.h"
#include "style/kystyle.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

struct KyCategoryListBox::Private
{
    int boxId = 0;
    int parentIndex = 1;
    bool pressesDisabled = false;
    QPoint pressPoint;
    bool pressed = false;
    // Borrowed pointers in row order; the list widget owns the items. Key handling relies on the
    // order to find the first and last selected row.
    QList<QListWidgetItem*> selected;
};

KyCategoryListBox::KyCategoryListBox(int boxId, int parentIndex, QWidget* parent)
    : QListWidget(parent)
    , d(new Private)
{
    d->boxId = boxId;
    d->parentIndex = parentIndex;
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    setViewportMargins(margin, margin, margin, margin);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new KyItemPaintDelegate<KyContentCategory>(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &KyCategoryListBox::updateSelectedList);
}

KyCategoryListBox::~KyCategoryListBox() = default;

int KyCategoryListBox::boxId() const { return d->boxId; }
int KyCategoryListBox::parentIndex() const { return d->parentIndex; }
void KyCategoryListBox::setParentIndex(int index) { d->parentIndex = index; }
void KyCategoryListBox::setPressesDisabled(bool disabled) { d->pressesDisabled = disabled; }

KyContentCategory* KyCategoryListBox::selectedItem() const
{
    return d->selected.size() == 1 ? dynamic_cast<KyContentCategory*>(d->selected.first()) : nullptr;
}

QList<KyContentCategory*> KyCategoryListBox::selectedCategories() const
{
    QList<KyContentCategory*> out;
    for (QListWidgetItem* item : d->selected) {
        if (auto* category = dynamic_cast<KyContentCategory*>(item))
            out << category;
    }
    return out;
}

KyContentCategory* KyCategoryListBox::categoryAt(const QPoint& pos) const
{
    return dynamic_cast<KyContentCategory*>(itemAt(pos));
}

// Runs on the widget's selection signal. Anything but exactly one selected category is announced
// as null, which tells the receiver that there is no single category to open.
void KyCategoryListBox::updateSelectedList()
{
    d->selected.clear();
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected())
            d->selected << item(i);
    }
    emit categoryExpanded(d->boxId, selectedItem());
}

// The old selection is removed with signals blocked, so listeners do not see a passing empty
// selection. The last line runs unblocked and announces the new entry, even when that entry was
// the selected one before.
void KyCategoryListBox::selectAlone(QListWidgetItem* entry)
{
    {
        const QSignalBlocker blocker(this);
        for (QListWidgetItem* selected : std::as_const(d->selected))
            selected->setSelected(false);
        d->selected.clear();
    }
    // NoUpdate moves the current item without touching the selection, which would otherwise be
    // announced too early.
    setCurrentItem(entry, QItemSelectionModel::NoUpdate);
    entry->setSelected(true);
}

void KyCategoryListBox::hideEvent(QHideEvent* event)
{
    d->selected.clear();
    QListWidget::hideEvent(event);
}

// Up and Down move from the edges of the selection: with rows 2 and 4 selected, Up goes to 1 and
// Down to 5. With nothing selected both rows are -1, so Up does nothing and Down takes row 0 if
// there is one. Left and Right leave the column through signals.
void KyCategoryListBox::keyPressEvent(QKeyEvent* event)
{
    const QList<QListWidgetItem*> selected = d->selected;
    const int firstRow = selected.isEmpty() ? -1 : row(selected.first());
    const int lastRow = selected.isEmpty() ? -1 : row(selected.last());
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        if (firstRow != 0)
            QListWidget::keyPressEvent(event);
        break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
        if (lastRow != count() - 1)
            QListWidget::keyPressEvent(event);
        break;
    case Qt::Key_Up:
        if (firstRow > 0)
            selectAlone(item(firstRow - 1));
        break;
    case Qt::Key_Down:
        if (lastRow + 1 < count())
            selectAlone(item(lastRow + 1));
        break;
    case Qt::Key_Left:
        emit upEvent();
        break;
    case Qt::Key_Right:
        emit downEvent();
        break;
    default:
        QListWidget::keyPressEvent(event);
        return;
    }
    if (currentItem())
        scrollToItem(currentItem());
}

void KyCategoryListBox::mousePressEvent(QMouseEvent* event)
{
    if (d->pressesDisabled)
        return;
    if (event->button() == Qt::LeftButton) {
        d->pressPoint = event->position().toPoint();
        d->pressed = true;
    }
    // The base class goes first so that the selection is up to date when the right-click signal
    // asks for a menu.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(itemAt(event->position().toPoint()), event->globalPosition().toPoint());
}

void KyCategoryListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (d->pressed && (event->position().toPoint() - d->pressPoint).manhattanLength() > QApplication::startDragDistance()) {
        // dragObject() gives null unless the press is still armed, so the flag is cleared after
        // the call. Clearing it before exec() keeps later moves from starting a second drag.
        QDrag* drag = dragObject();
        d->pressed = false;
        if (drag)
            drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void KyCategoryListBox::mouseReleaseEvent(QMouseEvent* event)
{
    d->pressed = false;
    QListWidget::mouseReleaseEvent(event);
    itemClicked(int(event->button()), itemAt(event->position().toPoint()), event->globalPosition().toPoint());
}

QDrag* KyCategoryListBox::dragObject()
{
    if (!d->pressed)
        return nullptr;
    QList<int> indices;
    for (int i = 0; i < count(); ++i) {
        auto* category = dynamic_cast<KyContentCategory*>(item(i));
        if (!category)
            return nullptr;
        if (category->isSelected())
            indices << category->getIndex();
    }
    return new KyContentCategoryDrag(indices, this);
}

void KyCategoryListBox::itemClicked(int button, QListWidgetItem* entry, const QPoint& pos)
{
    auto* category = dynamic_cast<KyContentCategory*>(entry);
    if (button != int(Qt::LeftButton) || !category)
        return;
    if (category->checkBoxHit(pos))
        emit checkboxClicked(category);
    else
        emit categoryClicked(category);
}

// An entry can take content only in the main tree, meaning its root index is not 0. For lists and
// categories dragOver goes out before the answer is known, so the view can open an entry that is
// merely on the way to the target.
bool KyCategoryListBox::decideDrag(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Pointers and lists of other processes name nothing here.
    if (!data || !KyDragRegistry::isOwnSource(event->source()))
        return false;
    KyContentCategory* target = categoryAt(event->position().toPoint());
    const bool mainTree = target && KyContentDBRunner::getRootIndex(target->getIndex()) != 0;
    if (data->hasFormat(KyContentFileDrag::mimeType()))
        return mainTree;
    if (data->hasFormat(KyContentListDrag::mimeType())) {
        if (!target)
            return false;
        emit dragOver(target);
        KyTArray<KyContentLocation> locations;
        KyContentListDrag::decodeContentList(data, locations);
        return locations.count() > 0 && mainTree;
    }
    if (data->hasFormat(KyContentCategoryDrag::mimeType())) {
        emit dragOver(target);
        // Over empty space a category drag is accepted, and the drop then uses the column's own
        // parent category.
        if (!target)
            return true;
        QList<int> dragged;
        KyContentCategoryDrag::decodeContentCategoryPtr(data, dragged);
        // A target that is one of the dragged categories, or lies below one, would make a cycle.
        for (int index = target->getIndex(); index > 1;) {
            // Dragging 5 onto 9, where 9 lies in 7 and 7 in 5, walks 9, 7, 5 and is refused at the
            // third step. The walk ends at index 1 or below, or at a category that is its own
            // parent, which would otherwise loop forever.
            if (dragged.contains(index))
                return false;
            const int parent = KyContentDBRunner::getParentIndex(index);
            if (parent == index)
                break;
            index = parent;
        }
        return mainTree;
    }
    return false;
}

// Accepts more than can be dropped, since Qt sends no move events to a widget that ignored the
// enter event. The exact answer is given per position in dragMoveEvent().
void KyCategoryListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && KyDragRegistry::isOwnSource(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KyCategoryListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (decideDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KyCategoryListBox::dropEvent(QDropEvent* event)
{
    if (!decideDrag(event)) {
        event->ignore();
        return;
    }
    const QMimeData* data = event->mimeData();
    KyContentCategory* target = categoryAt(event->position().toPoint());
    // Read before acceptProposedAction(), which sets the drop action to the proposed one.
    const Qt::DropAction action = event->dropAction();
    event->acceptProposedAction();
    const auto announce = [&](KyContentFile* file) {
        if (action == Qt::MoveAction)
            emit moveFileToCategory(file, target);
        else if (action == Qt::CopyAction)
            emit copyFileToCategory(file, target);
    };
    if (data->hasFormat(KyContentFileDrag::mimeType())) {
        announce(KyContentFileDrag::decodeContentFilePtr(data));
    } else if (data->hasFormat(KyContentListDrag::mimeType())) {
        KyTArray<KyContentLocation> locations;
        KyContentListDrag::decodeContentList(data, locations);
        for (int i = 0; i < locations.count(); ++i) {
            const KyContentLocation& location = locations[i];
            // Receivers expect a file object, so one is made for each location and held here while
            // it is announced.
            KyTSharedPointer<KyContentFile> file(new KyContentFile(location.getContentIndex(), location.getFullPath(), nullptr));
            announce(file);
        }
    } else if (data->hasFormat(KyContentCategoryDrag::mimeType()) && action == Qt::MoveAction) {
        // Categories can be moved but not copied. A drop beside the entries goes to the column's
        // parent.
        QList<int> dragged;
        KyContentCategoryDrag::decodeContentCategoryPtr(data, dragged);
        emit moveCategoryToCategory(dragged, target ? target->getIndex() : d->parentIndex);
    }
    // Comes last because the view forgets the source category of the drag on this signal.
    emit dropFinished();
}
