/*
 * Holds a folder tree, a folder list and a category view in the same area, shows one at a time and
 * passes its signals on. setViewType disconnects and empties the old view, then connects and loads
 * the new one. Visited folders are kept as paths, which goBack and goForward select again through
 * setCurrentFolder; two flags tell changeDir when a selection is not a new visit. The category
 * view has its own history. Changes to the folder tree are gathered into one posted event that
 * reloads the current view.
 */
#include "content/kycontentbrowser.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "content/kycategoryview.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyscrolldirview.h"
#include "content/kytreedirview.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyprivaterefreshevent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <new>

namespace {

constexpr int kyHistoryLength = 20;

} // namespace

struct KyContentBrowser::Private
{
    // Must agree with the view the constructor connects, because setViewType returns early for the
    // type already set.
    KyContentManagerViewType viewType = FolderTreeViewType;
    KyTreeDirView* tree = nullptr;
    KyScrollDirView* list = nullptr;
    KyCategoryView* categories = nullptr;
    // Marks that a refresh is queued. The event belongs to Qt's event queue once posted, so it is
    // not deleted through this pointer.
    KyPrivateRefreshEvent* pendingRefresh = nullptr;
    QStringList history;
    // Position of the current folder in the history, or -1 as long as nothing has been visited.
    int historyIndex = -1;
    // Set while a folder from the history is being selected again, so that changeDir does not
    // record it as a new visit.
    bool navigating = false;
    // While the list selects each column on its way down to a folder: the folder it got to.
    bool walking = false;
    KyTSharedPointer<KyContentFolder> walkedTo;
};

KyContentBrowser::KyContentBrowser(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QString::fromLatin1(name));
    // The signals' folders and files travel as values through spies and queued connections.
    qRegisterMetaType<KyContentFolder*>();
    qRegisterMetaType<KyContentFile*>();
    d->tree = new KyTreeDirView(this, "FolderView");
    d->list = new KyScrollDirView(this, "FolderView");
    d->categories = new KyCategoryView(this, false);
    d->list->hide();
    d->categories->hide();
    connectTree();
    if (KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr)
        connect(mgr, &KyContentMgr::folderTreeChanged, this, &KyContentBrowser::needRebuild);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->tree);
        help->setOnlineHelp(d->list);
        help->setOnlineHelp(d->categories);
    }
}

KyContentBrowser::~KyContentBrowser()
{
    // Removing the posted event also deletes it, so no delete of the pointer is needed here.
    if (d->pendingRefresh)
        QCoreApplication::removePostedEvents(this, KyPrivateRefreshEvent::Type);
}

KyContentManagerViewType KyContentBrowser::viewType() const { return d->viewType; }
KyTreeDirView* KyContentBrowser::treeView() const { return d->tree; }
KyScrollDirView* KyContentBrowser::listView() const { return d->list; }
KyCategoryView* KyContentBrowser::categoryView() const { return d->categories; }
QStringList KyContentBrowser::history() const { return d->history; }
int KyContentBrowser::historyIndex() const { return d->historyIndex; }

void KyContentBrowser::connectTree()
{
    // The signals are connected before the folders are loaded, so whatever the tree reports while
    // loading already reaches the browser. The other two connect functions keep the same order.
    connect(d->tree, &KyTreeDirView::folderSelected, this, &KyContentBrowser::changeDir);
    connect(d->tree, &KyTreeDirView::folderRightClicked, this, &KyContentBrowser::rightClickDir);
    connect(d->tree, &KyTreeDirView::fileDroppedOnFolder, this, &KyContentBrowser::fileDropped);
    connect(d->tree, &KyTreeDirView::folderSelectionCleared, this, &KyContentBrowser::folderSelectionCleared);
    d->tree->loadFolders();
    d->tree->show();
}

void KyContentBrowser::connectScroll()
{
    connect(d->list, &KyScrollDirView::folderSelected, this, &KyContentBrowser::changeDir);
    connect(d->list, &KyScrollDirView::folderRightClicked, this, &KyContentBrowser::rightClickDir);
    connect(d->list, &KyScrollDirView::fileDroppedOnFolder, this, &KyContentBrowser::fileDropped);
    connect(d->list, &KyScrollDirView::folderSelectionCleared, this, &KyContentBrowser::folderSelectionCleared);
    d->list->loadFolders();
    d->list->show();
}

void KyContentBrowser::connectCategories()
{
    connect(d->categories, &KyCategoryView::categorySelected, this, &KyContentBrowser::changeCategory);
    connect(d->categories, &KyCategoryView::categoryRightClicked, this, &KyContentBrowser::rightClickCategory);
    connect(d->categories, &KyCategoryView::categorySelectionCleared, this, &KyContentBrowser::categorySelectionCleared);
    connect(d->categories, &KyCategoryView::fileListChanged, this, &KyContentBrowser::fileListChanged);
    d->categories->loadCategories(false);
    d->categories->show();
    // Database search stays on just as long as the category view is connected;
    // disconnectCategories turns it off again.
    if (KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr)
        mgr->setUseDatabaseSearch(true);
}

void KyContentBrowser::disconnectTree()
{
    // The null arguments match every signal and slot between the two objects, so connections added
    // in connectTree need no counterpart here. Disconnecting before the clear keeps signals caused
    // by the emptying from reaching the browser.
    disconnect(d->tree, nullptr, this, nullptr);
    d->tree->clear();
    d->tree->hide();
}

void KyContentBrowser::disconnectScroll()
{
    disconnect(d->list, nullptr, this, nullptr);
    d->list->clear();
    d->list->hide();
}

void KyContentBrowser::disconnectCategories()
{
    disconnect(d->categories, nullptr, this, nullptr);
    d->categories->clear();
    d->categories->hide();
    if (KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr)
        mgr->setUseDatabaseSearch(false);
}

// Each case closes the other views before opening its own. Closing a folder view that is already
// hidden just empties it again, but disconnectCategories also switches the database search, so it
// runs only when categories were really on show.
void KyContentBrowser::setViewType(KyContentManagerViewType type)
{
    if (type == d->viewType)
        return;
    switch (type) {
    case FolderListViewType:
        disconnectTree();
        if (d->viewType == CategoryViewType)
            disconnectCategories();
        connectScroll();
        break;
    case FolderTreeViewType:
        disconnectScroll();
        if (d->viewType == CategoryViewType)
            disconnectCategories();
        connectTree();
        break;
    case CategoryViewType:
        disconnectScroll();
        disconnectTree();
        connectCategories();
        break;
    default:
        // An unknown value leaves the current view and its type as they were.
        return;
    }
    // Set after the switch, which still needs the old type, and before reselect, which picks the
    // view by the new one.
    d->viewType = type;
    reselect();
    layoutView();
}

void KyContentBrowser::setViewType()
{
    setViewType(CategoryViewType);
}

// Selects the current history entry again in the view now in use. changeDir still emits
// folderSelected for it, but the history keeps its length and position. In the category view no
// folder is selected.
void KyContentBrowser::reselect()
{
    if (d->historyIndex < 0)
        return;
    d->navigating = true;
    setCurrentFolder(d->history.at(d->historyIndex));
    d->navigating = false;
}

void KyContentBrowser::layoutView()
{
    // Hidden views get the size too, so a view fills the area as soon as it is shown.
    for (QWidget* view : {static_cast<QWidget*>(d->tree), static_cast<QWidget*>(d->list), static_cast<QWidget*>(d->categories)})
        view->setGeometry(rect());
}

void KyContentBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutView();
}

void KyContentBrowser::changeDir(KyContentFolder* folder)
{
    if (!folder) {
        qWarning("NULL folder pointer passed to KyContentBrowser::changeDir()");
        return;
    }
    // During a walk each selected folder replaces the one before, so the last one remains for
    // setCurrentFolder to record. The signal below goes out for the folders on the way as well.
    if (d->walking)
        d->walkedTo = folder;
    else if (!d->navigating)
        record(folder);
    emit folderSelected(folder);
}

// Drops the entries ahead of the current one before adding the folder: with A, B, C and the
// position on A, visiting D leaves A, D. Then the oldest entries go until at most 19 are left, so
// the list never grows beyond 20. The same folder visited twice in a row is stored twice.
void KyContentBrowser::record(const KyContentFolder* folder)
{
    while (d->historyIndex + 1 < d->history.size())
        d->history.removeLast();
    while (d->history.size() > kyHistoryLength - 1)
        d->history.removeFirst();
    d->historyIndex = int(d->history.size());
    d->history.append(folder->getFullPath());
}

void KyContentBrowser::rightClickDir(KyContentFolder* folder)
{
    emit folderRightClicked(folder);
}

void KyContentBrowser::fileDropped(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount)
{
    emit fileDroppedOnFolder(file, folder, fileNumber, fileCount);
}

void KyContentBrowser::changeCategory(KyContentCategory* category)
{
    emit categorySelected(category);
}

void KyContentBrowser::rightClickCategory(int parentCategoryIndex, KyContentCategory* category)
{
    emit categoryRightClicked(parentCategoryIndex, category);
}

void KyContentBrowser::goBack()
{
    if (d->viewType == CategoryViewType) {
        d->categories->historyPrev();
        return;
    }
    // Stops on the first entry (0) as well as on an empty history (-1).
    if (d->historyIndex < 1)
        return;
    // The position has to move first, because reselect reads the path from it.
    --d->historyIndex;
    reselect();
}

void KyContentBrowser::goForward()
{
    if (d->viewType == CategoryViewType) {
        d->categories->historyNext();
        return;
    }
    if (d->historyIndex + 1 >= d->history.size())
        return;
    ++d->historyIndex;
    reselect();
}

void KyContentBrowser::goUp()
{
    switch (d->viewType) {
    case FolderListViewType: d->list->goUp(); break;
    case FolderTreeViewType: d->tree->goUp(); break;
    case CategoryViewType: d->categories->goUp(); break;
    }
}

void KyContentBrowser::setCurrentFolder(const QString& path)
{
    // Library paths may be written with backslashes; the views match them either way.
    QString full = path;
    full.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A relative path is taken from the home path, with its dots resolved: "a/../b" becomes "b"
    // below it. Without an application object it stays relative to the working directory.
    if (QDir::isRelativePath(full) && kyApp)
        full = kyApp->getHomePath() + QLatin1Char('/') + QDir::cleanPath(full);
    // A folder that no longer exists is ignored, so going back to a deleted one leaves the view
    // where it is.
    if (!QFileInfo(full).isDir())
        return;
    // Delivers queued events first, a waiting refresh among them. That can reload the view and
    // enter this function again, so the view type is read only afterwards.
    QCoreApplication::processEvents();
    if (d->viewType == FolderListViewType) {
        // The list selects the folders above on its way: only the one it ends at is a visit.
        d->walking = true;
        // Cleared so that a walk that selects nothing leaves null and records nothing, not the end
        // of an earlier walk.
        d->walkedTo = nullptr;
        d->list->setCurrentFolder(full);
        d->walking = false;
        const KyTSharedPointer<KyContentFolder> reached = d->walkedTo;
        d->walkedTo = nullptr;
        // Going to A/B/C may select A, B and C in turn, yet only C is added. When the path came
        // from the history, nothing is added.
        if (reached && !d->navigating)
            record(reached);
    } else if (d->viewType == FolderTreeViewType) {
        // No walk is marked here, so a selection made by the tree is recorded directly in
        // changeDir.
        d->tree->setCurrentFolder(full);
    }
}

void KyContentBrowser::renameCurrentFolder()
{
    switch (d->viewType) {
    case FolderListViewType: d->list->renameCurrentFolder(); break;
    case FolderTreeViewType: d->tree->renameCurrentFolder(); break;
    case CategoryViewType: d->categories->renameCurrentCategory(); break;
    }
}

void KyContentBrowser::highlightSelectedCategories(bool highlight) { d->categories->highlightSelectedCategories(highlight); }
void KyContentBrowser::refreshCategories() { d->categories->refreshCategories(); }

void KyContentBrowser::repopulateCategoryList()
{
    // In the folder views the category view is empty and hidden; it is loaded when the user
    // switches to it.
    if (d->viewType != CategoryViewType)
        return;
    d->categories->clear();
    d->categories->loadCategories(true);
}

KyContentCategory* KyContentBrowser::getCurrentCategory() const { return d->categories->getCurrentCategory(); }

void KyContentBrowser::createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders)
{
    KyApp::setBusyCursor();
    d->categories->createCategoryFromFolder(folder, useSubFolders, 0);
    // The view is not switched here: the signal asks for it, and the type changes only if a
    // receiver calls setViewType.
    emit changeViewType(CategoryViewType);
    KyApp::clearBusyCursor();
}

void KyContentBrowser::createCategory(KyContentCategory* category) { d->categories->createCategory(category); }
void KyContentBrowser::createCategory(int parentCategoryIndex) { d->categories->createCategory(parentCategoryIndex); }
void KyContentBrowser::createSubCategory(KyContentCategory* category) { d->categories->createSubCategory(category); }
void KyContentBrowser::renameCategory(KyContentCategory* category) { d->categories->renameCategory(category); }
void KyContentBrowser::deleteCategory(KyContentCategory* category) { d->categories->deleteCategory(category); }

// Merges bursts of changes: three folderTreeChanged signals before the event is delivered post one
// event and cause one reload. Nothing is posted until the application is running.
void KyContentBrowser::needRebuild()
{
    if (d->pendingRefresh || !kyApp || !kyApp->isRunning())
        return;
    d->pendingRefresh = new KyPrivateRefreshEvent(0);
    QCoreApplication::postEvent(this, d->pendingRefresh);
}

// Reloads just the view in use, since the others are loaded when they are switched to. Clearing
// loses the selection, so the current folder is selected again at the end.
void KyContentBrowser::refresh()
{
    switch (d->viewType) {
    case FolderListViewType:
        d->list->clear();
        d->list->loadFolders();
        break;
    case FolderTreeViewType:
        d->tree->clear();
        d->tree->loadFolders();
        break;
    case CategoryViewType:
        d->categories->clear();
        d->categories->loadCategories(false);
        break;
    }
    reselect();
}

bool KyContentBrowser::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type)) {
        // Reset before the reload, so a change reported during it can post a new event. Qt deletes
        // the delivered event itself once this handler returns.
        d->pendingRefresh = nullptr;
        refresh();
        return true;
    }
    return QWidget::event(event);
}
