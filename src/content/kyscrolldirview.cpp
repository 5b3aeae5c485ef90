/*
 * Shows a folder tree as a row of list columns, each holding the children of the folder chosen in
 * the column before it. changeDir() is the centre: it records the current folder, drops the deeper
 * columns, fills the next one and announces the choice. Moving up, selecting by path and renaming
 * all end in it. Columns are taken again after use, and signals are blocked while one is filled,
 * so that filling does not count as choosing.
 */
#include "content/kyscrolldirview.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyfolderlistbox.h"
#include "content/kyfolderlistboxitem.h"

#include <QtCore/QDir>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <new>

namespace {

// Null for a null item and for one of another type, so callers test only the folder.
KyContentFolder* kyFolderOf(QListWidgetItem* item)
{
    auto* entry = dynamic_cast<KyFolderListBoxItem*>(item);
    return entry ? entry->getFolder() : nullptr;
}

} // namespace

struct KyScrollDirView::Private
{
    bool loaded = false;
    KyTSharedPointer<KyContentFolder> currentFolder;
    // Compared only, never followed: the item of the previous click.
    QListWidgetItem* lastClicked = nullptr;
};

KyScrollDirView::KyScrollDirView(QWidget* parent, const char* name)
    : KyColumnView(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QString::fromLatin1(name));
}

KyScrollDirView::~KyScrollDirView()
{
    // The items let their folders' lists go, deepest column first.
    clearBoxes(0);
}

// Brings a path to the form that matchFolder() compares: "C:\Content\Props\" becomes
// "c:/content/props".
QString KyScrollDirView::matchingPath(const QString& path)
{
    QString out = path.toLower();
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

// Gives 2 when the target is the folder itself, 1 when it lies below it and 0 otherwise. The
// target must come from matchingPath().
int KyScrollDirView::matchFolder(const QString& target, const KyContentFolder* folder)
{
    if (!folder)
        return 0;
    const QString key = folder->getFullPath().toLower();
    if (target.size() < key.size() || !target.startsWith(key))
        return 0;
    if (target.size() == key.size())
        return 2;
    // The next character must be a slash, or a name that merely starts alike would match: for
    // "/lib/props" the folder "/lib" gives 1, but "/lib/prop" gives 0.
    return target.at(key.size()) == QLatin1Char('/') ? 1 : 0;
}

// The cast relies on getNextBox() making the columns, as it appends nothing but folder list boxes.
KyFolderListBox* KyScrollDirView::box(int column) const { return static_cast<KyFolderListBox*>(boxAt(column)); }
KyContentFolder* KyScrollDirView::currentFolder() const { return d->currentFolder; }

KyFolderListBox* KyScrollDirView::getNextBox()
{
    auto* box = static_cast<KyFolderListBox*>(unusedBox());
    if (!box) {
        box = new (std::nothrow) KyFolderListBox(boxCount(), contents());
        if (!box)
            throw QStringLiteral("Out of Memory");
        appendBox(box);
        // Connected only when a box is made. Doing it again for a box that is reused would run
        // each slot twice per signal.
        connect(box, &KyFolderListBox::highlighted, this, &KyScrollDirView::changeDir);
        connect(box, &KyFolderListBox::upEvent, this, &KyScrollDirView::goUp);
        connect(box, &KyFolderListBox::downEvent, this, &KyScrollDirView::goDown);
        connect(box, &KyFolderListBox::fileDroppedOnFolder, this, &KyScrollDirView::fileDroppedOnFolder);
        connect(box, &KyFolderListBox::mouseButtonClicked, this, &KyScrollDirView::itemClicked);
        connect(box, &KyFolderListBox::rightButtonClicked, this,
                [this](QListWidgetItem* item, const QPoint&) { rightClickDir(item); });
    }
    useNextBox(box);
    return box;
}

void KyScrollDirView::boxClearing(QListWidget*)
{
    // A new item may get the address of a deleted one, and its first click would then pass for a
    // second.
    d->lastClicked = nullptr;
}

void KyScrollDirView::loadFolders()
{
    KyFolderListBox* box = getNextBox();
    const QSignalBlocker blocker(box);
    KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr;
    const QList<KyContentFolder*> roots = mgr ? mgr->getRootFolders() : QList<KyContentFolder*>();
    // The labels run parallel to the roots by index, so sorting has to wait until each item has
    // its own.
    const QStringList labels = KyContentFolder::distinctLabels(roots);
    for (qsizetype i = 0; i < roots.size(); ++i) {
        auto* item = new KyFolderListBoxItem(roots.at(i));
        item->setLabel(labels.at(i));
        item->setToolTip(QDir::toNativeSeparators(roots.at(i)->getFullPath()));
        box->addItem(item);
    }
    box->sortItems(Qt::AscendingOrder);
    box->setCurrentItem(nullptr);
}

void KyScrollDirView::changeDir(int boxId, QListWidgetItem* item)
{
    KyContentFolder* folder = kyFolderOf(item);
    // A repeated signal for the folder already shown ends here and does not rebuild the columns.
    if (!folder || folder == d->currentFolder)
        return;
    KyApp::setBusyCursor();
    d->currentFolder = folder;
    // A choice in column 1 drops columns 2 and up, and the children then go into column 2.
    clearBoxes(boxId + 1);
    folder->loadFolders();
    if (folder->getFirstFolder()) {
        KyFolderListBox* next = getNextBox();
        const QSignalBlocker blocker(next);
        for (KyContentFolder* child = folder->getFirstFolder(); child; child = child->getNext())
            next->addItem(new KyFolderListBoxItem(child));
        next->setCurrentItem(nullptr);
        next->viewport()->update();
    }
    // With a single column visible the view moves on to the children; otherwise it stays at the
    // column of the choice.
    scrollToLevel(isSingleColumn() ? boxId + 1 : boxId);
    emit folderSelected(folder);
    KyApp::clearBusyCursor();
}

void KyScrollDirView::goUp()
{
    if (level() <= 0)
        return;
    box(level())->clearSelection();
    scrollToLevel(level() - 1);
    // The level is read again after the scroll, so this is the parent's column. Passing its
    // selected item to changeDir() makes the parent current and drops the columns below its
    // children.
    KyFolderListBox* column = box(level());
    column->setFocus();
    const QList<QListWidgetItem*> selected = column->selectedItems();
    changeDir(level(), selected.isEmpty() ? nullptr : selected.first());
}

void KyScrollDirView::goDown()
{
    if (level() >= usedBoxes() - 1)
        return;
    // Kept in a variable, because choosing a row below can run changeDir(), which scrolls and may
    // change the level.
    const int next = level() + 1;
    KyFolderListBox* column = box(next);
    if (column->count() > 0)
        column->setCurrentRow(0);
    column->setFocus();
    scrollToLevel(next);
}

void KyScrollDirView::clear()
{
    clearBoxes(0);
    // With no column in use this gives -1, at which both goUp() and goDown() return at once.
    setLevel(qMin(0, usedBoxes() - 1));
    d->currentFolder = nullptr;
    horizontalScrollBar()->setValue(0);
    d->loaded = false;
    emit folderSelectionCleared();
}

void KyScrollDirView::setCurrentFolder(const QString& folderPath)
{
    if (folderPath.isEmpty() || usedBoxes() == 0)
        return;
    box(0)->clearSelection();
    setCurrentFolderRecurse(matchingPath(folderPath), 0);
}

// Opens the path column by column. For "/lib/props/chairs" the item "/lib" gives 1 and opens
// column 1, "/lib/props" gives 1 and opens column 2, and the last gives 2 and ends the search. If
// a branch leads nowhere, the next matching item of the same column is tried. On false, the last
// folder opened stays current.
bool KyScrollDirView::setCurrentFolderRecurse(const QString& path, int level)
{
    if (level >= usedBoxes())
        return false;
    KyFolderListBox* column = box(level);
    for (int i = 0; i < column->count(); ++i) {
        QListWidgetItem* item = column->item(i);
        const int match = matchFolder(path, kyFolderOf(item));
        if (match == 0)
            continue;
        // Rebuilt even when this folder is shown already.
        d->currentFolder = nullptr;
        {
            // Keeps the selection from starting changeDir() by signal, as it is called directly
            // below.
            const QSignalBlocker blocker(column);
            column->setCurrentItem(item);
        }
        changeDir(level, item);
        column->scrollToItem(item);
        if (match == 2 || setCurrentFolderRecurse(path, level + 1))
            return true;
    }
    return false;
}

void KyScrollDirView::itemClicked(int button, QListWidgetItem* item, const QPoint&)
{
    // A left click on the item that the previous click hit opens the editor; any other click is
    // just remembered.
    if (button != int(Qt::LeftButton) || item != d->lastClicked) {
        d->lastClicked = item;
        return;
    }
    // Two clicks on empty space also compare equal, both being null.
    if (item)
        openEditorOn(item);
}

void KyScrollDirView::renameCurrentFolder()
{
    // Searched from the deepest column, since the columns before it keep the selection that led
    // there.
    for (int i = usedBoxes() - 1; i >= 0; --i) {
        const QList<QListWidgetItem*> selected = box(i)->selectedItems();
        if (!selected.isEmpty()) {
            openEditorOn(selected.first());
            return;
        }
    }
}

void KyScrollDirView::openEditorOn(QListWidgetItem* item)
{
    if (KyContentFolder* folder = kyFolderOf(item))
        openEditor(item->listWidget(), item, folder->getLabel());
}

void KyScrollDirView::applyRename()
{
    if (!closeEditor())
        return;
    // Held locally, because selecting the path again sets the member to null on the way.
    KyTSharedPointer<KyContentFolder> folder = d->currentFolder;
    if (!folder)
        return;
    const QString text = renameText();
    if (!text.isEmpty() && text != folder->getLabel())
        folder->rename(text);
    // Also done when the name is empty or unchanged. The path is read after the rename, and the
    // columns are rebuilt from it.
    setCurrentFolder(folder->getFullPath());
}

// Only reports the folder; the current folder and the columns stay as they are.
void KyScrollDirView::rightClickDir(QListWidgetItem* item)
{
    if (KyContentFolder* folder = kyFolderOf(item))
        emit folderRightClicked(folder);
}
