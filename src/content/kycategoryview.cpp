/*
 * Shows the category tree as a row of columns, where opening an entry in one column fills the next
 * with its sub-categories. Selections in the columns arrive at changeCategory(int,
 * KyContentCategory*), which drops the columns to the right, fills a new one, records history and
 * announces the category; jumps by index replay that step along the path from the top. Creating,
 * renaming, deleting, moving and merging go to the database and then bring the affected columns up
 * to date. The pointer to the current category is shared by nearly all of this and must be null
 * before that category is opened again.
 */
#include "content/kycategoryview.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/database/kycontentdbrunner.h"
#include "content/database/kycontentsearch.h"
#include "content/kycategorylistbox.h"
#include "content/kycontenthistoryentry.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyscrolldirview.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <new>

namespace {

// Milliseconds a drag has to rest on an entry before the entry opens.
constexpr int kyExpandDelay = 750;

} // namespace

struct KyCategoryView::Private
{
    bool loaded = false;
    // Borrowed from a column, like the rename and drag target pointers below, and reset in
    // boxClearing() before the entry goes away.
    KyContentCategory* current = nullptr;
    // Category the dragged content comes from, or -1 while no drag has been noticed.
    int dragSourceIndex = -1;
    KyContentCategory* renaming = nullptr;
    KyContentCategory* dragTarget = nullptr;
    QTimer* expandTimer = nullptr;
    bool checkable = false;
    QList<KyContentHistoryEntry> history;
    // Position of the shown entry in the history, -1 while the history is empty.
    int historyPosition = -1;
    // Set while changeCategory(int) walks a path, so that neither its steps nor moves through the
    // history are recorded as new visits.
    bool historyLocked = false;
    // Indices of categories with new content, read in refreshCategories() and reused when later
    // columns are filled.
    QList<int> newCategories;
};

KyCategoryView::KyCategoryView(QWidget* parent, bool checkable)
    : KyColumnView(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QStringLiteral("CategoryView"));
    d->checkable = checkable;
    d->expandTimer = new QTimer(this);
    connect(d->expandTimer, &QTimer::timeout, this, &KyCategoryView::expandDragCategory);
    if (KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr)
        connect(mgr, &KyContentMgr::categoryListChanged, this, &KyCategoryView::rebuildRootCategories);
}

KyCategoryView::~KyCategoryView() = default;

// The cast holds because getNextBox() is where columns are made, and it makes them of this type.
KyCategoryListBox* KyCategoryView::box(int column) const { return static_cast<KyCategoryListBox*>(boxAt(column)); }
int KyCategoryView::historyCount() const { return int(d->history.size()); }
int KyCategoryView::historyPosition() const { return d->historyPosition; }
KyContentCategory* KyCategoryView::getCurrentCategory() const { return d->current; }

KyCategoryListBox* KyCategoryView::boxOf(const QListWidgetItem* item) const
{
    return item ? qobject_cast<KyCategoryListBox*>(item->listWidget()) : nullptr;
}

// Takes a column that was used before if there is one. Signals are connected just once, when a
// column is created; connecting them again on reuse would run the slots twice for one click. A new
// column's id is the number of columns so far, so it equals its position.
KyCategoryListBox* KyCategoryView::getNextBox(int parentIndex)
{
    auto* box = static_cast<KyCategoryListBox*>(unusedBox());
    if (box) {
        box->setParentIndex(parentIndex);
    } else {
        box = new (std::nothrow) KyCategoryListBox(boxCount(), parentIndex, contents());
        if (!box)
            throw QStringLiteral("Out of Memory");
        appendBox(box);
        connect(box, &KyCategoryListBox::upEvent, this, &KyCategoryView::goUp);
        connect(box, &KyCategoryListBox::downEvent, this, &KyCategoryView::goDown);
        connect(box, &KyCategoryListBox::rightButtonClicked, this, &KyCategoryView::rightClickCategory);
        connect(box, &KyCategoryListBox::categoryExpanded, this,
                qOverload<int, KyContentCategory*>(&KyCategoryView::changeCategory));
        connect(box, &KyCategoryListBox::categoryClicked, this, &KyCategoryView::tryRename);
        connect(box, &KyCategoryListBox::checkboxClicked, this, &KyCategoryView::toggleCategoryCheckbox);
        connect(box, &KyCategoryListBox::moveFileToCategory, this, &KyCategoryView::moveFileToCategory);
        connect(box, &KyCategoryListBox::copyFileToCategory, this, &KyCategoryView::copyFileToCategory);
        connect(box, &KyCategoryListBox::moveCategoryToCategory, this, &KyCategoryView::moveCategoryToCategory);
        connect(box, &KyCategoryListBox::dragOver, this, &KyCategoryView::dragOver);
        connect(box, &KyCategoryListBox::dropFinished, this, &KyCategoryView::clearDragCategoryIndex);
    }
    useNextBox(box);
    return box;
}

// Forgets the view's pointers into this column, since they would dangle once its entries are
// deleted.
void KyCategoryView::boxClearing(QListWidget* box)
{
    // The current category, the drag target and the entry under the editor may be entries of it.
    for (int row = 0; row < box->count(); ++row) {
        if (box->item(row) == d->current)
            d->current = nullptr;
        if (box->item(row) == d->dragTarget)
            d->dragTarget = nullptr;
        if (box->item(row) == d->renaming)
            d->renaming = nullptr;
    }
}

void KyCategoryView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    QScrollArea::mousePressEvent(event);
}

void KyCategoryView::clear()
{
    clearBoxes(0);
    d->current = nullptr;
    // Gives level 0 while a column remains in use and -1 when there is none.
    setLevel(qMin(0, usedBoxes() - 1));
    horizontalScrollBar()->setValue(0);
    d->loaded = false;
    emit categorySelectionCleared();
}

void KyCategoryView::loadCategories()
{
    loadCategories(false);
}

// Takes the next column for the top categories, the children of index 1, so the view has to be
// empty beforehand; rebuildRootCategories() clears it for that reason. Signals stay blocked while
// the column fills, which keeps half-built contents from being opened.
void KyCategoryView::loadCategories(bool forceUpdate)
{
    KyCategoryListBox* box = getNextBox(1);
    const QSignalBlocker blocker(box);
    auto* unassigned = new KyContentCategory(nullptr, 0, d->checkable, tr("Un-categorized"), forceUpdate, 0, QString());
    // The "Un-categorized" entry appears just when it has something to show. Otherwise no list has
    // taken it over and it is deleted here.
    if (unassigned->hasFiles() || unassigned->hasSubCategories())
        box->addItem(unassigned);
    else
        delete unassigned;
    QList<KyCategoriesTableStruct> rows;
    KyContentDBRunner::getCategories(1, rows);
    for (const KyCategoriesTableStruct& row : std::as_const(rows))
        box->addItem(new KyContentCategory(nullptr, row.index, d->checkable, row.name, forceUpdate, row.icon, row.storeName));
    box->sortItems(Qt::AscendingOrder);
    refreshCategories();
}

void KyCategoryView::rebuildRootCategories()
{
    clear();
    loadCategories(true);
}

// The step behind nearly every move in the view. Null closes the columns to the right of boxId.
// The category that is already current opens its name editor instead, so callers that want it
// opened afresh set d->current to null first. During a rename the call has no effect.
void KyCategoryView::changeCategory(int boxId, KyContentCategory* category)
{
    if (isRenaming())
        return;
    if (!category) {
        d->current = nullptr;
        clearBoxes(boxId + 1);
        setLevel(boxId);
        emit categorySelected(nullptr);
        return;
    }
    if (category == d->current) {
        renameCategory(category);
        return;
    }
    d->current = category;
    KyApp::setBusyCursor();
    clearBoxes(boxId + 1);
    setLevel(boxId);
    if (category->hasSubCategories()) {
        KyCategoryListBox* next = getNextBox(category->getIndex());
        {
            // Filling must not look like a selection by the user, which would call this method
            // again from within.
            const QSignalBlocker blocker(next);
            category->fillListBox(next, d->newCategories, false);
        }
        emit listboxPopulated(next);
        if (next->count() > 0) {
            setLevel(boxId + 1);
            scrollToLevel(isSingleColumn() ? boxId + 1 : boxId);
        }
    }
    addHistory(category->getIndex());
    scrollToLevel(level());
    emit categorySelected(category);
    if (KyCategoryListBox* own = boxOf(category)) {
        // Moves the keyboard position to the entry without altering the selection, whose signal
        // leads back here.
        own->setCurrentItem(category, QItemSelectionModel::NoUpdate);
        own->scrollToItem(category);
    }
    KyApp::clearBusyCursor();
}

void KyCategoryView::changeCategory(int categoryIndex)
{
    // Index 1 is the root above the top categories: it has no entry of its own, so the first
    // column alone stays.
    if (categoryIndex == 1) {
        clearBoxes(1);
        return;
    }
    // An index the database does not know leaves the view as it is.
    KyCategoriesTableStruct row;
    if (!KyContentDBRunner::getCategory(categoryIndex, row))
        return;
    KyApp::setBusyCursor();
    QList<int> path;
    KyContentDBRunner::getCategoryPath(categoryIndex, path);
    // Otherwise a step onto the category that is current would be taken for a wish to rename it.
    d->current = nullptr;
    // This silences the view, not the columns: their selection signals still arrive and fill the
    // next column, while listeners hear nothing of the steps in between.
    const bool blocked = blockSignals(true);
    d->historyLocked = true;
    KyContentCategory* last = nullptr;
    int levels = 0;
    // Column i is searched for step i. For the path 3, 8 the entry 3 is selected in column 0,
    // which fills column 1, where 8 is then found, leaving levels at 2. usedBoxes() is read afresh
    // on each pass because the columns grow during the loop. A step that is not found ends the
    // walk at the deepest entry reached.
    for (int i = 0; i < path.size() && i < usedBoxes(); ++i) {
        KyCategoryListBox* box = this->box(i);
        KyContentCategory* found = box->selectedItem();
        if (!found || found->getIndex() != path.at(i)) {
            found = nullptr;
            for (int row = 0; row < box->count(); ++row) {
                auto* entry = dynamic_cast<KyContentCategory*>(box->item(row));
                if (entry && entry->getIndex() == path.at(i)) {
                    found = entry;
                    break;
                }
            }
            if (!found)
                break;
            // Selecting fills the next box through the box's own signal.
            box->selectAlone(found);
        }
        last = found;
        levels = i + 1;
    }
    // The walk has made the last entry current. Without this reset the call below would start a
    // rename instead of opening it.
    d->current = nullptr;
    clearBoxes(qMax(levels, 1));
    if (last)
        changeCategory(levels - 1, last);
    d->historyLocked = false;
    blockSignals(blocked);
    // Sent after the signals are restored, so listeners get one announcement for the whole jump,
    // with null when no step was found.
    emit categorySelected(last);
    KyApp::clearBusyCursor();
}

// Does nothing in the first column. Elsewhere the column being left loses its selection, and the
// selected entry of the column before it is opened.
void KyCategoryView::goUp()
{
    if (level() <= 0)
        return;
    this->box(level())->clearSelection();
    scrollToLevel(level() - 1);
    KyCategoryListBox* box = this->box(level());
    box->setFocus();
    changeCategory(level(), box->selectedItem());
}

// Needs a further column in use. Selecting its first entry opens that category through the
// column's own signal.
void KyCategoryView::goDown()
{
    if (level() >= usedBoxes() - 1)
        return;
    scrollToLevel(level() + 1);
    KyCategoryListBox* box = this->box(level());
    box->setFocus();
    if (box->count() > 0)
        box->selectAlone(box->item(0));
}

void KyCategoryView::addHistory(int index)
{
    if (d->historyLocked)
        return;
    // A new visit cuts off what lay ahead. With four entries and position 1, the entries 2 and 3
    // are removed, the new one becomes entry 2 and the position moves to 2.
    while (d->history.size() > d->historyPosition + 1)
        d->history.removeLast();
    d->history.append(KyContentHistoryEntry(KyContentHistoryEntry::Category, QString(), index));
    d->historyPosition = int(d->history.size()) - 1;
}

void KyCategoryView::historyMoved()
{
    const KyContentHistoryEntry& entry = d->history.at(d->historyPosition);
    if (entry.getKind() == KyContentHistoryEntry::Category)
        changeCategory(entry.getIndex());
}

// At position 0 there is nothing earlier, and at -1 there is no history. The position changes
// first because historyMoved() opens the entry it points to.
void KyCategoryView::historyPrev()
{
    if (d->historyLocked || d->historyPosition < 1)
        return;
    --d->historyPosition;
    historyMoved();
}

void KyCategoryView::historyNext()
{
    if (d->historyLocked || d->historyPosition + 1 >= d->history.size())
        return;
    ++d->historyPosition;
    historyMoved();
}

void KyCategoryView::renameCategory(KyContentCategory* category)
{
    // boxOf() gives null for a null category, so the test below covers both. The "Un-categorized"
    // entry keeps its name.
    KyCategoryListBox* box = boxOf(category);
    if (!category || category->getIndex() == 0 || !box)
        return;
    openEditor(box, category, category->getName());
    d->renaming = category;
    // Unused columns are included, so a press in a column cannot change the selection under the
    // open editor.
    for (int i = 0; i < boxCount(); ++i)
        this->box(i)->setPressesDisabled(true);
}

// Searches from the right, so the deepest column with exactly one selected category wins.
void KyCategoryView::renameCurrentCategory()
{
    for (int i = usedBoxes() - 1; i >= 0; --i) {
        if (KyContentCategory* category = this->box(i)->selectedItem()) {
            renameCategory(category);
            return;
        }
    }
}

// Ends an edit. An unchanged name is dropped without touching the database, while an empty, taken
// or rejected one reopens the editor. The entry takes the new name after the database has accepted
// it, so the two do not drift apart on failure.
void KyCategoryView::applyRename()
{
    if (!closeEditor())
        return;
    for (int i = 0; i < boxCount(); ++i)
        this->box(i)->setPressesDisabled(false);
    KyContentCategory* category = d->renaming;
    if (!category)
        return;
    const QString text = renameText();
    if (text == category->getName()) {
        d->renaming = nullptr;
        return;
    }
    KyCategoryListBox* box = boxOf(category);
    // An empty name is treated like a taken one. Names in the same column are compared without
    // regard to case, but the entry itself is skipped, so changing "Music" to "music" is possible.
    bool taken = text.isEmpty();
    for (int i = 0; box && !taken && i < box->count(); ++i) {
        auto* other = dynamic_cast<KyContentCategory*>(box->item(i));
        taken = other && other != category && other->getName().compare(text, Qt::CaseInsensitive) == 0;
    }
    if (taken || !KyContentDBRunner::renameCategory(category->getIndex(), text)) {
        // Reopened after the focus change that closed it has run its course.
        QTimer::singleShot(0, this, [this, category]() { renameCategory(category); });
        return;
    }
    category->setName(text);
    if (box)
        box->sortItems(Qt::AscendingOrder);
    d->renaming = nullptr;
}

void KyCategoryView::tryRename(KyContentCategory*)
{
}

// Picks a free name, stores the category, puts its entry in the column and opens the editor on it.
// If "New Category" is in use, "New Category 2" is tried next, then 3 and so on. Without a parent
// entry the category goes under index 1, among the top ones.
void KyCategoryView::createCategory(KyCategoryListBox* box, KyContentCategory* parent, const QString& baseName)
{
    const auto taken = [box](const QString& name) {
        for (int i = 0; i < box->count(); ++i) {
            auto* entry = dynamic_cast<KyContentCategory*>(box->item(i));
            if (entry && entry->getName() == name)
                return true;
        }
        return false;
    };
    QString name = baseName;
    for (int n = 2; taken(name); ++n)
        name = QStringLiteral("%1 %2").arg(baseName).arg(n);
    const int index = KyContentDBRunner::addCategory(name, parent ? parent->getIndex() : 1);
    auto* item = new KyContentCategory(parent, index, d->checkable, name, false, 0, QString());
    if (parent)
        parent->addChild(item);
    item->setNew(d->newCategories.contains(index));
    {
        // Adding and sorting stay silent; the new entry is opened by the explicit call that
        // follows.
        const QSignalBlocker blocker(box);
        box->addItem(item);
        box->sortItems(Qt::AscendingOrder);
    }
    changeCategory(box->boxId(), item);
    box->scrollToItem(item);
    renameCategory(item);
}

// The new category becomes a sibling: it shares the column and the parent of the one given.
void KyCategoryView::createCategory(KyContentCategory* category)
{
    if (KyCategoryListBox* box = boxOf(category))
        createCategory(box, category->getParent(), tr("New Category"));
}

// Opening the parent first makes its children the last column, with the parent selected in the one
// before. For index 1 a single column remains, so parent is null and the category joins the top
// level.
void KyCategoryView::createCategory(int parentCategoryIndex)
{
    changeCategory(parentCategoryIndex);
    if (usedBoxes() == 0)
        return;
    KyCategoryListBox* last = this->box(usedBoxes() - 1);
    KyContentCategory* parent = usedBoxes() > 1 ? this->box(usedBoxes() - 2)->selectedItem() : nullptr;
    createCategory(last, parent, tr("New Category"));
}

void KyCategoryView::createSubCategory(KyContentCategory* category)
{
    KyCategoryListBox* own = boxOf(category);
    if (!own)
        return;
    // Uses the column to the right if one is open. A category without children has none, so one is
    // opened for it.
    KyCategoryListBox* box = own->boxId() + 1 < usedBoxes() ? this->box(own->boxId() + 1) : getNextBox(category->getIndex());
    box->setParentIndex(category->getIndex());
    scrollToLevel(box->boxId());
    createCategory(box, category, tr("New Category"));
}

void KyCategoryView::deleteCategory(KyContentCategory* category)
{
    KyCategoryListBox* box = boxOf(category);
    if (!category || !box)
        return;
    // Just empty categories can be deleted, so no files or sub-categories lose their place.
    if (category->hasSubCategories() || category->hasFiles()) {
        KyMessageService::information(this, tr("Unable to Delete Category"),
                                      tr("The selected category cannot be deleted.  It is not empty."));
        return;
    }
    const int answer = KyMessageService::ask(this, KyMessageService::Question, tr("Confirm Delete Category"),
                                             tr("Are you sure you want to delete the '%1' category?").arg(category->getName()),
                                             {tr("&Yes"), tr("&No")}, 0, 1);
    // The answer is the position of the button, so 0 is Yes.
    if (answer != 0)
        return;
    // These are read now because the entry is deleted before they are needed.
    KyContentCategory* parent = category->getParent();
    const int index = category->getIndex();
    const int boxId = box->boxId();
    if (parent)
        parent->removeChild(index);
    if (d->current == category)
        d->current = nullptr;
    {
        const QSignalBlocker blocker(box);
        // takeItem() hands the entry over to the caller, so it has to be deleted here. Signals are
        // blocked, as losing a selected entry would otherwise be announced as a selection change.
        delete box->takeItem(box->row(category));
    }
    KyContentDBRunner::deleteCategory(index);
    if (parent) {
        // Reopening the parent refills the column without the deleted entry; the reset keeps this
        // from being read as a rename.
        d->current = nullptr;
        changeCategory(boxId - 1, parent);
    } else {
        clearBoxes(1);
    }
}

void KyCategoryView::addFolderFile(KyContentFile* file, int categoryIndex)
{
    const QString path = file->getFullPath();
    // Splits behind the last separator of either kind: "C:\pics\a.jpg" gives the folder "C:\pics\"
    // and the name "a.jpg". Without a separator the result is 0, an empty folder and the whole
    // text as name.
    const int split = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1;
    KyContentDBRunner::addContentFile(path.left(split), path.mid(split),
                                      Ky_ContentSearch::FormatFileCreationTimestamp(path.mid(split), path.left(split)),
                                      categoryIndex);
}

void KyCategoryView::createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders)
{
    createCategoryFromFolder(folder, useSubFolders, 0);
}

// Makes a category with the folder's label, files the folder's contents in it and, if asked,
// repeats this for the sub-folders with the new category as parent. The public form starts at 0,
// so the tree lands below "Un-categorized".
void KyCategoryView::createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders, int parentCategoryIndex)
{
    if (!folder)
        return;
    const int index = KyContentCategory::createCategory(folder->getLabel(), parentCategoryIndex);
    // Remembers whether this call does the loading. Files and folders that were loaded before stay
    // loaded for whoever uses them.
    const bool filesHere = !folder->filesAreLoaded();
    folder->loadFiles();
    for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
        addFolderFile(file, index);
    if (filesHere)
        folder->unloadFiles();
    if (useSubFolders) {
        const bool foldersHere = !folder->foldersAreLoaded();
        folder->loadFolders();
        for (KyContentFolder* child = folder->getFirstFolder(); child; child = child->getNext())
            createCategoryFromFolder(child, true, index);
        if (foldersHere)
            folder->unloadFolders();
    }
    KyContentDBRunner::pruneEmptySubCategories(0);
}

void KyCategoryView::moveFileToCategory(KyContentFile* file, KyContentCategory* category)
{
    changeFile(file, category, false);
}

void KyCategoryView::copyFileToCategory(KyContentFile* file, KyContentCategory* category)
{
    changeFile(file, category, true);
}

void KyCategoryView::changeFile(KyContentFile* file, KyContentCategory* category, bool copy)
{
    KyCategoryListBox* box = boxOf(category);
    if (!file || !category || !box)
        return;
    const int source = d->dragSourceIndex;
    // Root 0 means the file comes from the "Un-categorized" tree. A copy from there is passed on
    // as no copy, since a file that gains a category is no longer without one.
    const int sourceRoot = KyContentDBRunner::getRootIndex(source);
    category->changeFile(source, file->getContentIndex(), copy && sourceRoot != 0, sourceRoot == 0);
    if (sourceRoot == 0 && usedBoxes() > 0 && this->box(0)->count() > 0) {
        if (auto* first = dynamic_cast<KyContentCategory*>(this->box(0)->item(0)))
            first->loadSubCategories(true);
    }
    // Lets the target category be opened anew with its changed contents, even if it was current.
    d->current = nullptr;
    changeCategory(box->boxId(), category);
    emit fileListChanged();
}

// Moves the categories one after another. One that is unknown or already in dest ends the run,
// while one that would end up inside itself is skipped. Whatever was moved before the run ends
// stays moved.
void KyCategoryView::moveCategoryToCategory(const QList<int>& source, int dest)
{
    bool mergeAll = false;
    bool changed = false;
    int formerParent = -1;
    for (int index : source) {
        KyCategoriesTableStruct row;
        if (!KyContentDBRunner::getCategory(index, row) || row.parentIndex == dest)
            break;
        // A destination below the source would make a cycle.
        bool below = false;
        // With dest 9 inside 7 and source 7, the walk goes 9, 7 and sets below. It stops at index
        // 1 or below, and at a category that is its own parent.
        for (int walk = dest; walk > 1 && !below;) {
            below = walk == index;
            const int up = KyContentDBRunner::getParentIndex(walk);
            if (up == walk)
                break;
            walk = up;
        }
        if (below || index == dest)
            continue;
        formerParent = row.parentIndex;
        QList<KyCategoriesTableStruct> children;
        // Read again for each source, so a category moved a moment ago counts as a possible
        // namesake for the next.
        KyContentDBRunner::getCategories(dest, children);
        int same = -1;
        for (const KyCategoriesTableStruct& child : std::as_const(children)) {
            if (child.name == row.name) {
                same = child.index;
                break;
            }
        }
        if (same >= 0 && !mergeAll) {
            // Answer 0 merges this and later namesakes without asking again, 1 merges this one,
            // and 2 ends the run.
            const int answer = KyMessageService::ask(
                this, KyMessageService::Question, tr("Merge Categories?"),
                tr("A category named '%1' already exists here.  Would you like to merge the content?").arg(row.name),
                {tr("Yes to &All"), tr("&Yes"), tr("&Cancel")}, 1, 2);
            if (answer == 2)
                break;
            mergeAll = answer == 0;
        }
        if (same < 0)
            KyContentDBRunner::moveCategory(index, dest);
        else
            KyContentDBRunner::mergeCategory(index, same);
        changed = true;
    }
    if (!changed)
        return;
    // The entries on show no longer match the database, so the columns are rebuilt from the top.
    // Pending events are handled before the view returns to the former parent of the last category
    // considered.
    KyContentCategory::refreshAncestors(dest);
    clear();
    loadCategories(true);
    QCoreApplication::processEvents();
    changeCategory(formerParent);
    d->dragSourceIndex = -1;
}

// Walks from the current category up through its parents, one entry per column. Signals are
// blocked so that marking the path does not open or close columns.
void KyCategoryView::highlightSelectedCategories(bool highlight)
{
    for (KyContentCategory* category = d->current; category; category = category->getParent()) {
        if (KyCategoryListBox* box = boxOf(category)) {
            const QSignalBlocker blocker(box);
            category->setSelected(highlight);
        }
    }
    if (!highlight)
        d->current = nullptr;
}

// Reads the list of categories with new content once, then updates the marks and names in the
// columns in use.
void KyCategoryView::refreshCategories()
{
    d->newCategories.clear();
    KyContentDBRunner::getCategoriesWithNewContent(d->newCategories);
    for (int i = 0; i < usedBoxes(); ++i) {
        KyCategoryListBox* box = this->box(i);
        for (int row = 0; row < box->count(); ++row) {
            if (auto* category = dynamic_cast<KyContentCategory*>(box->item(row))) {
                category->setNew(d->newCategories.contains(category->getIndex()));
                category->refreshName();
            }
        }
        box->viewport()->update();
    }
}

// Entries whose index is missing from the map keep their state. This reaches just the columns in
// use; those filled later are announced through listboxPopulated.
void KyCategoryView::updateCheckStates(const QMap<int, CHECK_STATE>& states)
{
    for (int i = 0; i < usedBoxes(); ++i) {
        KyCategoryListBox* box = this->box(i);
        for (int row = 0; row < box->count(); ++row) {
            auto* category = dynamic_cast<KyContentCategory*>(box->item(row));
            if (category && states.contains(category->getIndex()))
                category->setCheckState(states.value(category->getIndex()));
        }
        box->viewport()->update();
    }
}

// The signal goes out after the toggle and so carries the new state.
void KyCategoryView::toggleCategoryCheckbox(KyContentCategory* category)
{
    category->toggleCheckState();
    emit checkedStateChanged(category->getIndex(), category->getCheckState());
    if (KyCategoryListBox* box = boxOf(category))
        box->viewport()->update();
}

void KyCategoryView::rightClickCategory(QListWidgetItem* item, const QPoint& pos)
{
    for (int i = 0; i < usedBoxes(); ++i) {
        KyCategoryListBox* box = this->box(i);
        // The column is found by position, because a click beside the entries has no item to ask.
        // Its parent index tells the receiver where a new category would belong.
        if (box->rect().contains(box->mapFromGlobal(pos))) {
            emit categoryRightClicked(box->parentIndex(), dynamic_cast<KyContentCategory*>(item));
            return;
        }
    }
}

void KyCategoryView::dragOver(KyContentCategory* category)
{
    d->expandTimer->stop();
    if (!category || !d->current || KyContentDBRunner::getRootIndex(category->getIndex()) == 0)
        return;
    // Taken once per drag: opening entries on the way changes the current category, but the
    // content still comes from the first one.
    if (d->dragSourceIndex == -1)
        d->dragSourceIndex = d->current->getIndex();
    if (category != d->dragTarget) {
        d->dragTarget = category;
        d->expandTimer->start(kyExpandDelay);
    }
}

void KyCategoryView::expandDragCategory()
{
    // The timer repeats by default, so it is stopped by hand. Clearing the target before opening
    // it lets the same entry become a target again later.
    d->expandTimer->stop();
    if (KyContentCategory* target = d->dragTarget) {
        d->dragTarget = nullptr;
        changeCategory(target->getIndex());
    }
}

void KyCategoryView::clearDragCategoryIndex()
{
    d->dragSourceIndex = -1;
}
