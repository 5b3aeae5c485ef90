/*
 * Shows content folders as a tree and turns what the user does there into folder signals.
 * loadFolders() makes one item per root, and the handlers get from an item back to its folder
 * through kyTreeFolder(). A changed selection, whether by mouse, goUp() or setCurrentFolder(),
 * runs changeDir(), which emits folderSelected. Bulk work on the items blocks the view's signals,
 * because item changes would otherwise be taken for renames or selections. Call clear() before
 * loading again, as loadFolders() only adds items.
 */
#include "content/kytreedirview.h"

#include "base/kyapp.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyfolderdrop.h"
#include "content/kyfolderlistviewitem.h"
#include "content/kyscrolldirview.h"

#include <QtCore/QDir>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

#include <new>

namespace {

// Null or an item of another class gives null, so callers can pass on an empty selection or
// itemAt() over empty space and check the folder alone.
KyContentFolder* kyTreeFolder(QTreeWidgetItem* item)
{
    auto* entry = dynamic_cast<KyFolderListViewItem*>(item);
    return entry ? entry->getFolder() : nullptr;
}

} // namespace

struct KyTreeDirView::Private
{
    bool loaded = false;
};

KyTreeDirView::KyTreeDirView(QWidget* parent, const char* name)
    : QTreeWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QString::fromLatin1(name));
    setColumnCount(1);
    setHeaderLabels({tr("Folder")});
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // An edit that loses the focus is kept.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoScroll(true);
    header()->hide();
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(100, 100);
    // The selection, not the current item: the focus alone makes an item current.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this]() {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        changeDir(selected.isEmpty() ? nullptr : selected.first());
    });
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { renameDir(item, col, item->text(col)); });
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
        if (auto* entry = dynamic_cast<KyFolderListViewItem*>(item))
            entry->setOpen(true);
    });
}

KyTreeDirView::~KyTreeDirView()
{
    // Clearing drops the selection; unblocked, that could run changeDir() in the middle of
    // destruction.
    const QSignalBlocker blocker(this);
    QTreeWidget::clear();
}

void KyTreeDirView::clear()
{
    {
        // The inner scope ends the block before folderSelectionCleared is emitted; a blocker still
        // alive there would swallow that signal too.
        const QSignalBlocker blocker(this);
        QTreeWidget::clear();
    }
    d->loaded = false;
    emit folderSelectionCleared();
}

void KyTreeDirView::loadFolders()
{
    KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr;
    if (!mgr)
        return;
    // setText() raises itemChanged, which leads to renameDir(). A root whose distinct label
    // differs from its getLabel() would then be renamed merely by being listed.
    const QSignalBlocker blocker(this);
    const QList<KyContentFolder*> roots = mgr->getRootFolders();
    const QStringList labels = KyContentFolder::distinctLabels(roots);
    for (qsizetype i = 0; i < roots.size(); ++i) {
        auto* item = new KyFolderListViewItem(this, roots.at(i));
        item->setText(0, labels.at(i));
        item->setToolTip(0, QDir::toNativeSeparators(roots.at(i)->getFullPath()));
    }
}

void KyTreeDirView::goUp()
{
    QTreeWidgetItem* item = currentItem();
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent)
        return;
    setCurrentItem(parent);
    scrollToItem(parent);
}

void KyTreeDirView::setCurrentFolder(const QString& folderPath)
{
    if (folderPath.isEmpty())
        return;
    setCurrentFolderRecurse(KyScrollDirView::matchingPath(folderPath), invisibleRootItem());
}

// Depth-first search: for the target "c:/lib/poses/run" the item of c:/lib matches with 1 and is
// searched, poses gives 1 again, and run gives 2 and is selected. Returning true ends the outer
// loops as well and leaves the path to the folder open.
bool KyTreeDirView::setCurrentFolderRecurse(const QString& path, QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* item = dynamic_cast<KyFolderListViewItem*>(parent->child(i));
        const int match = item ? KyScrollDirView::matchFolder(path, item->getFolder()) : 0;
        if (match == 0)
            continue;
        item->setOpen(true);
        if (match == 2) {
            setCurrentItem(item);
            item->setSelected(true);
            scrollToItem(item);
            return true;
        }
        if (setCurrentFolderRecurse(path, item))
            return true;
        // Nothing was found below, so the branch is closed, even if it was open before, and the
        // next sibling gets its turn.
        item->setOpen(false);
    }
    return false;
}

void KyTreeDirView::renameCurrentFolder()
{
    QTreeWidgetItem* item = currentItem();
    if (item && item->flags().testFlag(Qt::ItemIsEditable))
        editItem(item, 0);
}

void KyTreeDirView::changeDir(QTreeWidgetItem* item)
{
    KyContentFolder* folder = kyTreeFolder(item);
    if (!folder)
        return;
    KyApp::setBusyCursor();
    emit folderSelected(folder);
    KyApp::clearBusyCursor();
}

void KyTreeDirView::rightClickDir(QTreeWidgetItem* item)
{
    if (KyContentFolder* folder = kyTreeFolder(item))
        emit folderRightClicked(folder);
}

void KyTreeDirView::renameDir(QTreeWidgetItem* item, int col, const QString& text)
{
    KyContentFolder* folder = kyTreeFolder(item);
    // Only a finished edit changes the label; a new picture changes nothing else.
    if (!folder || col != 0 || text == folder->getLabel())
        return;
    folder->rename(text);
    KyApp::setBusyCursor();
    // A rename leaves the selection as it is, so listeners are told here directly.
    emit folderSelected(folder);
    KyApp::clearBusyCursor();
}

void KyTreeDirView::mousePressEvent(QMouseEvent* event)
{
    // The base handler goes first, so a selection made by this press is announced before the right
    // click; the item is looked up only afterwards.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        rightClickDir(itemAt(event->position().toPoint()));
}

KyContentFolder* KyTreeDirView::folderAt(const QPoint& pos) const
{
    return kyTreeFolder(itemAt(pos));
}

void KyTreeDirView::dragEnterEvent(QDragEnterEvent* event)
{
    KyFolderDrop::enter(event);
}

void KyTreeDirView::dragMoveEvent(QDragMoveEvent* event)
{
    // The view scrolls near its edges while the drag goes on.
    QTreeWidget::dragMoveEvent(event);
    // The base class has judged the event by its own drop rules, so this verdict has to come last
    // to count.
    if (KyFolderDrop::accepts(event, folderAt(event->position().toPoint())))
        event->accept();
    else
        event->ignore();
}

void KyTreeDirView::dropEvent(QDropEvent* event)
{
    KyContentFolder* target = folderAt(event->position().toPoint());
    // The base dropEvent() is not called, so the tree moves no items of its own. The list holds
    // the files while the slots run.
    const QList<KyTSharedPointer<KyContentFile>> files = KyFolderDrop::drop(event, target);
    for (int i = 0; i < files.size(); ++i)
        emit fileDroppedOnFolder(files.at(i), target, i, int(files.size()));
}

void KyTreeDirView::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() != QEvent::StyleChange)
        return;
    // A new icon can raise itemChanged too, and a root with a distinct label would again end in a
    // rename.
    const QSignalBlocker blocker(this);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (auto* item = dynamic_cast<KyFolderListViewItem*>(topLevelItem(i)))
            item->refreshIcons();
    }
}
