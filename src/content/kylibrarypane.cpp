/*
 * Runs the library pane: a folder, category or search becomes a chain of content files, shown as
 * icons above tabs that describe the selected one. Changes of the source mark the file list dirty,
 * and refreshFileList() rebuilds it from whatever the view type calls for. The icons point into
 * that chain, so the view is emptied before the chain or its folder is let go. Commands work on
 * the selection or on the item whose context menu is open, and moving, pasting and deleting end
 * with a refresh of the content manager.
 */
#include "content/kylibrarypane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "content/database/kycontentdbrunner.h"
#include "content/database/kycontentsearch.h"
#include "content/kycategorizefilesdlg.h"
#include "content/kycontentbrowser.h"
#include "content/kycontentcategory.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kycustomactionlibrarypaneextension.h"
#include "content/kyfileicontooltip.h"
#include "content/kyfileiconview.h"
#include "content/kylibraryfavorite.h"
#include "content/kylibrarypaneloadedevent.h"
#include "content/kylibrarysearchbar.h"
#include "content/kylibrarysearchfield.h"
#include "content/kylibraryviewfile.h"
#include "content/kyoutofmemory.h"
#include "content/kyscancontentquestiondlg.h"
#include "content/kysetcontentfolderevent.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kyinfile.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "interface/kybarbutton.h"
#include "interface/kybuttonbar.h"
#include "interface/kydividerbar.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kymenu.h"
#include "interface/kypanesettings.h"
#include "interface/kystaticbrowser.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtXml/QDomDocument>

#include <functional>
#include <new>
#include <vector>

// The widgets are plain pointers because their Qt parents own them. Owned here are the current
// folder, the chain of shown files, the clipboard's files and the favourites.
struct KyLibraryPane::Private
{
    KyLibrarySearchBar* searchBar = nullptr;
    QPushButton* favoritesButton = nullptr;
    QMenu* favoritesMenu = nullptr;
    KyContentBrowser* browser = nullptr;
    KyDividerBar* folderDivider = nullptr;
    KyDividerBar* infoDivider = nullptr;
    KyFileIconView* fileView = nullptr;
    QTabWidget* tabs = nullptr;
    KyStaticBrowser* authorTab = nullptr;
    QTextEdit* infoTab = nullptr;
    QMenu* saveMenu = nullptr;
    KyTSharedPointer<KyContentFolder> currentFolder;
    // The first of the files shown, holding the chain the items point into until the next rebuild:
    // a later search, or a folder unmapped behind the view, drops the chain's other owner.
    KyContentFilePtr shownFiles;
    KyButtonBar* libraryBar = nullptr;
    KyBarButton* addButton = nullptr;
    KyBarButton* removeButton = nullptr;
    // The item a file context menu was opened on, only while it is open.
    QListWidgetItem* contextItem = nullptr;
    // The item being renamed in place, so that other changes of items are not taken for a rename.
    QListWidgetItem* renaming = nullptr;
    // Set when the source of the list changes and cleared when a rebuild completes. While it is
    // false, refreshFileList() does nothing.
    bool fileListDirty = true;
    // In the categories view, picks the search results over the current category's files. It also
    // keeps the remove button off.
    bool useSearchResults = false;
    QList<KyContentFilePtr> clipboard;
    // Whether the next paste copies the clipboard's files or moves them.
    bool clipboardIsCopy = true;
    bool folderListMinimized = false;
    bool fileInfoMinimized = false;
    bool largeIcons = true;
    // Wished heights in pixels. doLayout() may give a part another height without changing the
    // wish.
    int folderListHeight = 100;
    int fileInfoHeight = 100;
    // Set once the scan question has been shown, so that this pane asks it no more than once.
    bool scanAsked = false;
    std::vector<std::unique_ptr<KyLibraryFavorite>> favorites;
    int viewType = FolderList;
    bool fileTooltip = false;
};

namespace {

QWidget* kyModalParent()
{
    return QApplication::activeModalWidget();
}

// True only for the first button, Yes, which has index 0. Every other answer counts as no.
bool kyAskYesNo(KyMessageService::Icon icon, const QString& caption, const QString& text)
{
    return KyMessageService::ask(kyModalParent(), icon, caption, text,
                                 {KyLibraryPane::tr("&Yes"), KyLibraryPane::tr("&No")}, 1, 1) == 0;
}

void kyRefreshContent()
{
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        content->refresh(false);
}

} // namespace

KyLibraryPane::KyLibraryPane()
    : KyPane(tr("Content"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->searchBar = kyMadeOrThrow(new (std::nothrow) KyLibrarySearchBar(this, "ContentSearchBar", false));
    connect(d->searchBar, &KyLibrarySearchBar::goBack, this, &KyLibraryPane::goBack);
    connect(d->searchBar, &KyLibrarySearchBar::goForward, this, &KyLibraryPane::goForward);
    connect(d->searchBar, &KyLibrarySearchBar::goUp, this, &KyLibraryPane::goUp);
    connect(d->searchBar, &KyLibrarySearchBar::searchResultsReady, this, [this]() { useSearchResults(true); });
    // Without the favourites file the button and its menu stay null, which doLayout() and
    // buildMenu() check for.
    if (kyApp && QFileInfo::exists(kyApp->getResourcesPath() + QStringLiteral("/favorites.ksx"))) {
        d->favoritesButton = kyMadeOrThrow(new (std::nothrow) QPushButton(tr("Favorites"), this));
        d->favoritesButton->setObjectName(QStringLiteral("FavoritesButton"));
        d->favoritesMenu = kyMadeOrThrow(new (std::nothrow) QMenu(d->favoritesButton));
        // The menu has to exist by now, as buildMenu() returns at once without one.
        loadFavorites();
        d->favoritesButton->setMenu(d->favoritesMenu);
    }
    d->saveMenu = kyMadeOrThrow(new (std::nothrow) QMenu(this));
    QAction* scene = d->saveMenu->addAction(tr("Scene..."));
    // The scene entry carries -1 and each save filter its index from 0 up; saveAs() tells them
    // apart by the sign.
    scene->setData(-1);
    for (int i = 0; i < KySaveFilterMgr::getNumFilters(); ++i)
        d->saveMenu->addAction(KySaveFilterMgr::getFilterName(i))->setData(i);
    connect(d->saveMenu, &QMenu::triggered, this, [this](QAction* action) { saveAs(action->data().toInt()); });

    // The place in the library above the files it holds.
    d->browser = kyMadeOrThrow(new (std::nothrow) KyContentBrowser(this, "ContentBrowser"));
    // setView() returns early for the type already set, which is the folder list at first, so the
    // browser must be told its first type here.
    d->browser->setViewType(FolderListViewType);
    d->folderDivider = kyMadeOrThrow(new (std::nothrow) KyDividerBar(this, Qt::Horizontal, "FolderDivider", KyDividerBar::Thin));
    d->folderDivider->enableToggleBar(true);
    d->fileView = kyMadeOrThrow(new (std::nothrow) KyFileIconView(this, "FileView"));
    d->fileView->setContextMenuPolicy(Qt::CustomContextMenu);
    d->libraryBar = kyMadeOrThrow(new (std::nothrow) KyButtonBar(this, "LibraryBar"));
    d->addButton = kyMadeOrThrow(new (std::nothrow) KyBarButton(d->libraryBar, "AddToLibraryBtn"));
    d->removeButton = kyMadeOrThrow(new (std::nothrow) KyBarButton(d->libraryBar, "RemoveFromLibraryBtn"));
    d->libraryBar->addWidget(d->addButton, 0);
    d->libraryBar->addSeparator(KyButtonBar::VerticalDivider, 1);
    d->libraryBar->addWidget(d->removeButton, 2);
    d->addButton->setEnabled(false);
    d->removeButton->setEnabled(false);
    d->infoDivider = kyMadeOrThrow(new (std::nothrow) KyDividerBar(this, Qt::Horizontal, "InfoDivider", KyDividerBar::Thin));
    d->infoDivider->enableToggleBar(true);
    d->tabs = kyMadeOrThrow(new (std::nothrow) QTabWidget(this));
    d->infoTab = kyMadeOrThrow(new (std::nothrow) QTextEdit(d->tabs));
    d->infoTab->setObjectName(QStringLiteral("InfoTab"));
    d->infoTab->setReadOnly(true);
    d->tabs->addTab(d->infoTab, tr("Info"));
    d->authorTab = kyMadeOrThrow(new (std::nothrow) KyStaticBrowser(d->tabs, "AuthorTab", true));
    d->tabs->addTab(d->authorTab, tr("Author"));
    connect(this, &KyLibraryPane::contextMenuAboutToShow, KyCustomActionLibraryPaneExtension::instance(),
            &KyCustomActionLibraryPaneExtension::contentContext);
    setIcons();
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : {static_cast<QWidget*>(d->folderDivider), static_cast<QWidget*>(d->fileView),
                                static_cast<QWidget*>(d->infoDivider), static_cast<QWidget*>(d->infoTab),
                                static_cast<QWidget*>(d->authorTab), static_cast<QWidget*>(d->addButton),
                                static_cast<QWidget*>(d->removeButton)})
            help->setOnlineHelp(widget);
    }
    setMinimumHeight(270);
    setMinimumWidth(130);

    // Connected only now that all the widgets exist, because the handlers reach across to the
    // buttons, the tabs and the file view.
    connect(d->browser, &KyContentBrowser::folderSelected, this, &KyLibraryPane::activateFolder);
    connect(d->browser, &KyContentBrowser::folderRightClicked, this, &KyLibraryPane::rightClickFolder);
    connect(d->browser, &KyContentBrowser::fileDroppedOnFolder, this, &KyLibraryPane::moveFile);
    connect(d->browser, &KyContentBrowser::categoryRightClicked, this, &KyLibraryPane::rightClickCategory);
    connect(d->browser, &KyContentBrowser::folderSelectionCleared, this, &KyLibraryPane::clearFolder);
    connect(d->browser, &KyContentBrowser::categorySelected, this, &KyLibraryPane::activateCategory);
    connect(d->browser, &KyContentBrowser::fileListChanged, this, &KyLibraryPane::updateFileList);
    connect(d->browser, &KyContentBrowser::changeViewType, this, [this](KyContentManagerViewType type) { changeViewType(type); });
    connect(d->folderDivider, &KyDividerBar::toggleBarActivated, this, &KyLibraryPane::toggleFolderListHeight);
    connect(d->folderDivider, &KyDividerBar::moved, this, &KyLibraryPane::adjustFolderListHeight);
    connect(d->fileView, &QListWidget::itemDoubleClicked, this, qOverload<QListWidgetItem*>(&KyLibraryPane::activateItem));
    // A scroll area reports this position in its viewport's coordinates, so both the lookup and
    // the mapping to the screen start from the viewport.
    connect(d->fileView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        rightClickItem(d->fileView->itemAt(pos), d->fileView->viewport()->mapToGlobal(pos));
    });
    connect(d->fileView, &QListWidget::itemChanged, this, &KyLibraryPane::itemEdited);
    connect(d->fileView, &QListWidget::itemSelectionChanged, this, &KyLibraryPane::updateSelection);
    connect(d->addButton, &QAbstractButton::clicked, this, &KyLibraryPane::showSaveMenu);
    connect(d->removeButton, &QAbstractButton::clicked, this, &KyLibraryPane::deleteSelection);
    connect(d->infoDivider, &KyDividerBar::toggleBarActivated, this, &KyLibraryPane::toggleFileInfoHeight);
    connect(d->infoDivider, &KyDividerBar::moved, this, &KyLibraryPane::adjustFileInfoHeight);
    if (kyApp) {
        connect(kyApp, &KyApp::tutorialsWizardCompleteHack, this, &KyLibraryPane::postScanEvent);
        connect(kyApp, &KyApp::progressCancelled, this, &KyLibraryPane::cancelScan);
    }
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr) {
        connect(content, &KyContentMgr::changeViewType, this, [this](KyContentManagerViewType type) { changeViewType(type); });
        connect(content, &KyContentMgr::newFileCreated, this, &KyLibraryPane::newFileCreated);
    }
    doLayout();
}

// The file view is a child widget and dies in the base destructor, after the members. Without
// clearing it here its items would outlive the files they point into.
KyLibraryPane::~KyLibraryPane()
{
    // The items point into the files held.
    d->fileView->clear();
    d->shownFiles = nullptr;
}

QListWidget* KyLibraryPane::getFileView() const
{
    return d->fileView;
}

KyContentBrowser* KyLibraryPane::getBrowser() const
{
    return d->browser;
}

KyLibrarySearchBar* KyLibraryPane::getSearchBar() const
{
    return d->searchBar;
}

QPushButton* KyLibraryPane::getFavoritesButton() const
{
    return d->favoritesButton;
}

// The pane keeps ownership. The pointers go stale when the favourites are next reloaded.
QList<KyLibraryFavorite*> KyLibraryPane::getFavorites() const
{
    QList<KyLibraryFavorite*> list;
    for (const std::unique_ptr<KyLibraryFavorite>& favorite : d->favorites)
        list.append(favorite.get());
    return list;
}

void KyLibraryPane::loadFavorites()
{
    if (kyApp)
        loadFavoritesFile(kyApp->getResourcesPath() + QStringLiteral("/favorites.ksx"));
}

// Returns false for a file that cannot be opened or has another root element; the menu built
// before then stays as it was.
bool KyLibraryPane::loadFavoritesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    // Text that does not parse leaves an empty document, so it fails the root check below and is
    // reported there.
    if (!document.setContent(&file))
        document.clear();
    // The root must be the document's very first node; with a comment above it the file is
    // refused.
    const QDomElement root = document.firstChild().toElement();
    if (root.isNull() || root.tagName() != QLatin1String("KavStudioFavorites")) {
        qDebug("%s not a valid Favorites file.", qPrintable(path));
        return false;
    }
    kyApp->log(QStringLiteral("Reading Favorites file..."));
    // Each menu element rebuilds the menu from nothing, so of two the last one stays.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        if (element.tagName() == QLatin1String("FavoritesMenu"))
            buildMenu(element.firstChild());
        else
            qDebug("Unknown element type %s found in Action Manager file.", qPrintable(element.tagName()));
    }
    kyApp->log(QStringLiteral("Finished reading Favorites file."));
    return true;
}

void KyLibraryPane::buildMenu(QDomNode first)
{
    if (!d->favoritesMenu)
        return;
    // Each favourite is the context object of its action's connection, so deleting it also cuts
    // that connection. The actions themselves go with clear() below.
    d->favorites.clear();
    // Clearing deletes the menu's actions but not the submenus they showed, which are its children.
    qDeleteAll(d->favoritesMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    d->favoritesMenu->clear();
    // Queued because reloading runs this method again and deletes this very action, which must
    // have finished its signal by then.
    connect(d->favoritesMenu->addAction(tr("Reload Favorites")), &QAction::triggered, this, &KyLibraryPane::loadFavorites,
            Qt::QueuedConnection);
    d->favoritesMenu->addSeparator();
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull())
            insertDomElem(d->favoritesMenu, element, -1);
    }
}

void KyLibraryPane::insertDomElem(QMenu* popup, const QDomElement& element, int where)
{
    if (!popup)
        return;
    // With 3 actions in the menu, 0 to 2 name the one to insert before. Any other value, such as
    // -1 or 3, gives null, and inserting before null appends.
    QAction* before = where >= 0 && where < popup->actions().size() ? popup->actions().at(where) : nullptr;
    const QString tag = element.tagName();
    if (tag == QLatin1String("Separator")) {
        popup->insertSeparator(before);
    } else if (tag == QLatin1String("Favorite")) {
        const QString folder = element.attribute(QStringLiteral("Folder"));
        const QFileInfo info(folder);
        // A missing path has no canonical form, the result would be empty. It is only tidied as
        // text then: "/a/b/../c" becomes "/a/c".
        const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(folder);
        const QString label = element.attribute(QStringLiteral("Label"));
        KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
        // Only a directory for which the content manager finds a base can be chosen, and it
        // borrows that base's icon. Other favourites stay in the menu but are disabled.
        const KyContentFolder* base = content ? content->findBaseDirectory(path, true) : nullptr;
        auto* favorite = base && info.isDir()
            ? new (std::nothrow) KyLibraryFavorite(this, path, label, base->getIcon())
            : new (std::nothrow) KyLibraryFavorite(this, path, label);
        // The list takes ownership here. The plain pointer stays good for the action, since the
        // favourite itself does not move when the list grows.
        d->favorites.emplace_back(kyMadeOrThrow(favorite));
        auto* action = new QAction(QIcon(favorite->getIcon()), label, popup);
        popup->insertAction(before, action);
        // exec() is a private slot, so it is called by name through the meta-object.
        if (base && info.isDir())
            connect(action, &QAction::triggered, favorite, [favorite]() { QMetaObject::invokeMethod(favorite, "exec"); });
        else
            action->setEnabled(false);
    } else if (tag == QLatin1String("SubMenu")) {
        // Being a child of its popup lets buildMenu() find and delete the top submenus, which take
        // their nested ones with them.
        auto* submenu = new QMenu(element.attribute(QStringLiteral("Label")), popup);
        if (element.hasAttribute(QStringLiteral("Icon")))
            submenu->setIcon(QIcon(QPixmap(element.attribute(QStringLiteral("Icon")))));
        popup->insertMenu(before, submenu);
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            insertDomElem(submenu, child, -1);
    }
}

// Runs at construction and again on each change of style, because the pictures come from the
// style.
void KyLibraryPane::setIcons()
{
    d->addButton->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::AddToLibraryPixmap)));
    d->removeButton->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::RemoveFromLibraryPixmap)));
}

void KyLibraryPane::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        setIcons();
    KyPane::changeEvent(event);
}

void KyLibraryPane::resizeEvent(QResizeEvent* event)
{
    KyPane::resizeEvent(event);
    doLayout();
}

// Places all parts by hand, from top to bottom: search bar, browser, divider, file view, divider,
// tabs. Call it after any change to a wished height or a minimized flag, since nothing moves until
// then.
void KyLibraryPane::doLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int dt = KyStyle::metric(KyStyle::DividerThicknessThin, this);
    const int w = width();
    const int h = height();
    d->searchBar->setGeometry(m, m, w - 2 * m, d->searchBar->height());
    int y = d->searchBar->height() + 2 * m;
    // The favourites share the row at the browser's top with the browser's own buttons.
    if (d->favoritesButton) {
        const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
        // Leaves one button's height plus two margins free on each side. With a margin of 4, a
        // button height of 20 and a width of 200 it starts at 28 and ends at 172.
        d->favoritesButton->setGeometry(bh + 2 * m, y, w - 4 * m - 2 * bh, bh);
        d->favoritesButton->raise();
    }
    const int rest = h - y;
    // Each part keeps at least 100 pixels for the other.
    const auto clamp = [](int wished, int room, int divider) {
        // With room for 400 and a divider of 4, a wish of 350 would leave 46, so it becomes 296. A
        // wish of 50 becomes 100. The lower bound is applied last: in a room of 150 this part
        // keeps its 100 and the other gets the remaining 46.
        int height = wished;
        if (room - height - divider < 100)
            height = room - divider - 100;
        return qMax(height, 100);
    };
    const int folders = d->folderListMinimized ? 0 : clamp(d->folderListHeight, rest, dt);
    d->browser->setGeometry(m, y, w - 2 * m, folders - m);
    y += folders;
    d->folderDivider->setGeometry(0, y, w, dt);
    y += dt;
    // The second split shares out only what the first one left, so a tall browser limits the tabs
    // and not the reverse.
    const int rest2 = rest - folders - dt;
    const int info = d->fileInfoMinimized ? 0 : clamp(d->fileInfoHeight, rest2, dt);
    const int view = rest2 - info - dt;
    d->fileView->setGeometry(m, y + m, w - 2 * m, view - 2 * m);
    y += view;
    const QSize bar = d->libraryBar->minimumSize();
    // The bar is centred, 4 pixels wider than it needs, and its lower edge meets the divider. It
    // lies over the bottom of the file view and has to be raised to stay visible.
    d->libraryBar->setGeometry((w - (bar.width() + 4)) / 2, y - bar.height(), bar.width() + 4, bar.height());
    d->libraryBar->raise();
    d->infoDivider->setGeometry(0, y, w, dt);
    d->tabs->setGeometry(m, y + dt, w - 2 * m, info);
}

void KyLibraryPane::adjustFolderListHeight(int amount)
{
    if (d->folderListMinimized)
        return;
    // Counts from the browser's height on screen, not from the stored wish, which the layout may
    // have limited.
    d->folderListHeight = d->browser->height() + amount;
    doLayout();
}

void KyLibraryPane::toggleFolderListHeight()
{
    // The wished height is left alone, so the list comes back as tall as it was.
    d->folderListMinimized = !d->folderListMinimized;
    d->browser->setVisible(!d->folderListMinimized);
    doLayout();
}

// Toggles only if the state differs, because there is no direct way to set it. The height is
// stored even while minimized, ready for when the list opens again.
void KyLibraryPane::setFolderListHeight(bool minimize, int height)
{
    if (minimize != d->folderListMinimized)
        toggleFolderListHeight();
    d->folderListHeight = height;
    doLayout();
}

void KyLibraryPane::adjustFileInfoHeight(int amount)
{
    if (d->fileInfoMinimized)
        return;
    // The tabs lie below their divider, so a positive amount shrinks them, while the same amount
    // grows the browser above the other divider: 120 moved by 20 gives 100.
    d->fileInfoHeight = d->tabs->height() - amount;
    doLayout();
}

void KyLibraryPane::toggleFileInfoHeight()
{
    d->fileInfoMinimized = !d->fileInfoMinimized;
    d->tabs->setVisible(!d->fileInfoMinimized);
    doLayout();
}

void KyLibraryPane::setFileInfoHeight(bool minimize, int height)
{
    if (minimize != d->fileInfoMinimized)
        toggleFileInfoHeight();
    d->fileInfoHeight = height;
    doLayout();
}

void KyLibraryPane::goBack()
{
    d->browser->goBack();
}

void KyLibraryPane::goForward()
{
    d->browser->goForward();
}

void KyLibraryPane::goUp()
{
    d->browser->goUp();
}

void KyLibraryPane::buildOptionsMenu(KyActionMenu* menu) const
{
    for (const char* name : {"KyLPFolderListAction", "KyLPFolderTreeAction", "KyLPCategoryViewAction", "-",
                             "KyLPLargeIconAction", "KyLPSmallIconAction", "-", "KyLPDeleteSelectedAction", "-",
                             "KyLPContentSearchAction", "-", "KyLPShowFileTooltipAction"}) {
        if (qstrcmp(name, "-") == 0)
            menu->insertSeparator(-1);
        else
            menu->insertAction(QString::fromLatin1(name), -1);
    }
}

int KyLibraryPane::getOptionsMenuVersion() const
{
    return 4;
}

// The heights saved are the wished ones, so a limit set by a small window is not written as such.
// The categories view is saved like the others, though restoreSettings() passes over it.
void KyLibraryPane::saveSettings(KyPaneSettings& settings) const
{
    settings.setIntValue(QStringLiteral("ViewType"), d->viewType);
    settings.setBoolValue(QStringLiteral("FolderListMinimized"), d->folderListMinimized);
    settings.setIntValue(QStringLiteral("FolderListHeight"), d->folderListHeight);
    settings.setBoolValue(QStringLiteral("FileInfoMinimized"), d->fileInfoMinimized);
    settings.setIntValue(QStringLiteral("FileInfoHeight"), d->fileInfoHeight);
    settings.setBoolValue(QStringLiteral("ViewLargeFileIcons"), d->largeIcons);
    settings.setBoolValue(QStringLiteral("ShowFileInfoToolTip"), d->fileTooltip);
    if (d->currentFolder)
        settings.setStringValue(QStringLiteral("CurrentFolder"), d->currentFolder->getFullPath());
}

void KyLibraryPane::restoreSettings(const KyPaneSettings& settings)
{
    // The pane never starts in the categories view: that one offers the content scan.
    const int viewType = settings.getIntValue(QStringLiteral("ViewType"), -1);
    if (viewType != -1 && viewType != Categories)
        setViewType(viewType);
    // saveSettings() does not write this key. Where it is present, it overrides the view type set
    // just above.
    const int asList = settings.getIntValue(QStringLiteral("ViewFoldersAsList"), -1);
    if (asList != -1)
        setViewType(asList ? FolderList : FolderTree);
    setFolderListHeight(settings.getBoolValue(QStringLiteral("FolderListMinimized"), false),
                        settings.getIntValue(QStringLiteral("FolderListHeight"), 100));
    setFileInfoHeight(settings.getBoolValue(QStringLiteral("FileInfoMinimized"), false),
                      settings.getIntValue(QStringLiteral("FileInfoHeight"), 100));
    if (settings.getBoolValue(QStringLiteral("ViewLargeFileIcons"), false))
        viewLarge();
    else
        viewSmall();
    // The tips can only be toggled, so the stored value is first compared with the present one.
    if (settings.getBoolValue(QStringLiteral("ShowFileInfoToolTip"), true) != d->fileTooltip)
        toggleShowFileTooltip();
    const QString folder = settings.getStringValue(QStringLiteral("CurrentFolder"), QString());
    if (!folder.isEmpty())
        setCurrentFolder(folder);
}

void KyLibraryPane::refresh()
{
    refreshFileList();
}

// Only posts the wish. The browser receives it in event(), after the caller has returned, so
// getCurrentFolder() still gives the old folder right after this call.
void KyLibraryPane::setCurrentFolder(const QString& folderPath)
{
    // The latest wish wins: one selection waits at a time.
    QCoreApplication::removePostedEvents(this, KySetContentFolderEvent::Type);
    QCoreApplication::postEvent(this, new KySetContentFolderEvent(folderPath));
}

KyContentFolder* KyLibraryPane::getCurrentFolder() const
{
    return d->currentFolder;
}

KyContentCategory* KyLibraryPane::getCurrentCategory() const
{
    return d->browser->getCurrentCategory();
}

// Goes through the view row by row, so the files come in the order shown and not in the order they
// were selected. The pointers are borrowed: a rebuild of the list can end them, so a caller that
// needs them longer must hold them.
void KyLibraryPane::getSelectedFiles(QList<KyContentFile*>& files) const
{
    files.clear();
    for (int i = 0; i < d->fileView->count(); ++i) {
        const QListWidgetItem* item = d->fileView->item(i);
        if (KyContentFile* file = item->isSelected() ? fileOf(item) : nullptr)
            files.append(file);
    }
}

QObjectList KyLibraryPane::getSelectedFileList() const
{
    QList<KyContentFile*> files;
    getSelectedFiles(files);
    QObjectList list;
    for (KyContentFile* file : std::as_const(files))
        list.append(file);
    return list;
}

bool KyLibraryPane::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KySetContentFolderEvent::Type)) {
        // This moves only the browser. The pane's own folder changes in activateFolder(), which
        // the browser's folderSelected signal calls.
        d->browser->setCurrentFolder(static_cast<KySetContentFolderEvent*>(event)->getFolder());
        return true;
    }
    // Unlike the folder event above, this one still goes on to the base class after the scan.
    if (event->type() == QEvent::Type(KyLibraryPaneLoadedEvent::Type))
        scanForContent();
    return KyPane::event(event);
}

void KyLibraryPane::showEvent(QShowEvent* event)
{
    KyPane::showEvent(event);
    // Catches up on a list that was left dirty, as setView() does.
    refresh();
}

void KyLibraryPane::clearFolder()
{
    activateFolder(nullptr);
}

void KyLibraryPane::activateFolder(KyContentFolder* folder)
{
    // The same folder again must cost nothing: going on would unload its files and lose the
    // selection.
    if (folder == d->currentFolder)
        return;
    if (d->currentFolder) {
        // The items point into the old folder's file list, which goes now.
        d->fileView->clear();
        d->shownFiles = nullptr;
        d->currentFolder->unloadFiles();
        disconnect(d->currentFolder.getPointer(), &KyContentFolder::fileListChanged, this, &KyLibraryPane::updateFileList);
    }
    // The assignment can drop the last hold on the old folder, so the unloading and disconnecting
    // above have to come first. Null is allowed and leaves the pane without a folder.
    d->currentFolder = folder;
    if (folder)
        connect(folder, &KyContentFolder::fileListChanged, this, &KyLibraryPane::updateFileList);
    d->fileListDirty = true;
    // Saving goes only into folders of the program's own files.
    d->addButton->setEnabled(folder && folder->getFolderType() == KyContentFolder::NATIVE_TYPE);
    refresh();
}

// The category itself is not stored: refreshFileList() asks the browser for the current one.
// Choosing a category also ends the showing of search results.
void KyLibraryPane::activateCategory(KyContentCategory* category)
{
    Q_UNUSED(category);
    d->useSearchResults = false;
    d->fileListDirty = true;
    d->browser->highlightSelectedCategories(true);
    refresh();
}

void KyLibraryPane::useSearchResults(bool onOff)
{
    d->useSearchResults = onOff;
    d->fileListDirty = true;
    // The highlight shows where the files come from, so it goes off while search results are
    // shown.
    d->browser->highlightSelectedCategories(!onOff);
    refresh();
}

void KyLibraryPane::updateFileList()
{
    d->fileListDirty = true;
    refresh();
}

// Rebuilds the file view if the list is dirty. The old items go first, then the chain they point
// into, then the new source is loaded and its first file held before any item is made.
void KyLibraryPane::refreshFileList()
{
    if (!d->fileListDirty)
        return;
    QScrollBar* scroll = d->fileView->verticalScrollBar();
    // Taken before clear() empties the view, and put back after the filling, so that a rebuild in
    // place does not jump to the top.
    const int scrollValue = scroll->value();
    d->fileView->clear();
    d->shownFiles = nullptr;
    d->fileView->setEmptyText(QString());
    KyContentFile* file = nullptr;
    if (d->viewType == Categories && d->useSearchResults) {
        file = d->searchBar->getSearchResults();
    } else if (d->viewType != Categories) {
        // Without a folder the list waits, dirty, for one.
        if (!d->currentFolder)
            return;
        d->currentFolder->loadFiles();
        file = d->currentFolder->getFirstFile();
        // A folder with neither files nor folders says so, rather than leaving the user to
        // wonder whether it was read.
        d->currentFolder->loadFolders();
        if (!file && !d->currentFolder->getFirstFolder())
            d->fileView->setEmptyText(tr("%1 holds no content.").arg(d->currentFolder->getLabel()));
    } else if (KyContentCategory* category = d->browser->getCurrentCategory()) {
        category->loadFiles();
        file = category->getFirstFile();
    } else {
        // Without a category the list stays dirty too, and the next refresh tries again.
        return;
    }
    d->shownFiles = file;
    // Appended in the chain's order: placing each after the one before would look each up.
    int shown = 0;
    for (; file && shown < maxShownFiles; file = file->getNext(), ++shown)
        d->fileView->addItem(new KyLibraryViewFile(file, nullptr, nullptr, d->largeIcons));
    // Cleared before the message below, which may let other events run: a refresh among them must
    // find the list finished, not rebuild it and ask again.
    d->fileListDirty = false;
    // A file is left over only if the loop stopped at the limit. With exactly maxShownFiles files
    // the chain has ended, file is null and no message appears.
    if (file) {
        KyMessageService::ask(kyModalParent(), KyMessageService::Critical, tr("Error Loading Files"),
                              tr("The selected category contains more than %1 files.\nOnly the first %1 have been "
                                 "displayed.")
                                  .arg(maxShownFiles),
                              {tr("Ok")});
    }
    scroll->setValue(scrollValue);
}

// One pass over the shown files does three things: it gathers the selected ones, marks the new
// ones among them as viewed, and notes whether any new file remains. The buttons and tabs then
// follow from the result.
void KyLibraryPane::updateSelection()
{
    KyContentCategory* category = d->browser->getCurrentCategory();
    bool markedViewed = false;
    bool anyNew = false;
    QList<KyContentFile*> selected;
    for (int i = 0; i < d->fileView->count(); ++i) {
        QListWidgetItem* item = d->fileView->item(i);
        KyContentFile* file = fileOf(item);
        if (!file)
            continue;
        if (item->isSelected()) {
            if (category && d->viewType == Categories && file->isNew()) {
                // The flag is cleared on the file in memory and the change recorded in the
                // database for this category alone, so no reload is needed.
                file->setNew(false);
                KyContentDBRunner::markItemViewedInCategory(category->getIndex(), file->getContentIndex());
                markedViewed = true;
                d->fileView->update(d->fileView->visualItemRect(item));
            }
            selected.append(file);
        }
        // Read after the flag was cleared above, so a file viewed just now no longer counts as
        // new.
        anyNew = anyNew || file->isNew();
    }
    // The categories are read again only when the last new file has been viewed. With two new
    // files, selecting the first changes nothing here and selecting the second refreshes them.
    if (markedViewed && !anyNew)
        d->browser->refreshCategories();
    // In the categories view, removing acts on the current category, and search results need not
    // belong to it.
    d->removeButton->setEnabled(!selected.isEmpty() && !d->useSearchResults);
    // The tabs describe one file. None or several selected leave them empty.
    if (selected.size() != 1) {
        d->infoTab->clear();
        d->authorTab->clear();
        return;
    }
    showFileInfo(selected.first());
}

// Fills both tabs for one file. The author, type and version come from the header of the program's
// own files; for other files, or if opening fails, the author tab keeps its default text and the
// info tab leaves out those rows.
void KyLibraryPane::showFileInfo(KyContentFile* file)
{
    QString author = tr("No Author Information");
    QString type;
    unsigned int version = 0;
    if (file->isNative()) {
        // Only described, so a file of another version says nothing of it.
        KyInFile in(file->getFullPath());
        // Zero means that the file was opened. Everything read from it is taken before close().
        if (in.openQuietly() == 0) {
            version = in.getVersion();
            type = in.getFiletype();
            const KyAuthor* record = in.getAuthor();
            if (record && !record->getName().isEmpty()) {
                // Files come from anyone: their texts are shown, never read as markup, and only a
                // web address is a link that the tab follows.
                author = tr("Author:") + QStringLiteral(" <b>%1</b><br>").arg(record->getName().toHtmlEscaped());
                const QString email = record->getEmail();
                if (!email.isEmpty())
                    author += tr("Email:") + QStringLiteral(" <i>%1</i><br>").arg(KyFileIconToolTip::emailLink(email));
                const QString web = record->getUrl();
                if (!web.isEmpty())
                    author += tr("Website:") + QLatin1Char(' ') + KyFileIconToolTip::webLink(web);
                author += QStringLiteral("<hr>") + in.getAuthorComment().toHtmlEscaped();
            }
        }
        in.close();
    }
    d->authorTab->setHtml(author);

    const QFileInfo info(file->getFullPath());
    const QString row = QStringLiteral("<tr><td>%1</td><td>%2</td></tr>");
    QString text = QStringLiteral("<table cellspacing=0 cellpadding=0>");
    // The two-argument form fills both places in one pass. A file name that holds "%1" therefore
    // stays as it is, where chained calls would replace it.
    text += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>").arg(tr("Name:"), file->getName().toHtmlEscaped());
    if (!type.isEmpty())
        text += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>").arg(tr("Type:"), type.toHtmlEscaped());
    // Zero stands for no version read, and the row is left out.
    if (version != 0)
        text += row.arg(tr("Version:"), KyFileIconToolTip::versionText(version));
    text += row.arg(tr("Created:"), KyFileIconToolTip::dateText(Ky_ContentSearch::FileCreationTime(info)));
    text += row.arg(tr("Modified:"), KyFileIconToolTip::dateText(info.lastModified()));
    text += row.arg(tr("Size:"), KyFileIconToolTip::sizeText(info.exists() ? info.size() : 0));
    text += QStringLiteral("</table>");
    d->infoTab->setHtml(text);
}

int KyLibraryPane::contentViewType() const
{
    return d->viewType;
}

bool KyLibraryPane::viewingLargeFileIcons() const
{
    return d->largeIcons;
}

// Hides the search field even if the type is already set; on a real change to the categories
// setView() shows it again.
void KyLibraryPane::setViewType(int viewType)
{
    d->searchBar->showSearchField(false);
    changeViewType(viewType);
}

// Any value other than the two folder types leads to the categories view.
void KyLibraryPane::changeViewType(int viewType)
{
    if (viewType == FolderList)
        viewList();
    else if (viewType == FolderTree)
        viewTree();
    else
        viewCategories();
}

void KyLibraryPane::viewLargeFileIcons(bool onOff)
{
    if (onOff)
        viewLarge();
    else
        viewSmall();
}

void KyLibraryPane::setView(int viewType)
{
    // A repeated choice must not send the signals again or mark the list dirty.
    if (viewType == d->viewType)
        return;
    d->viewType = viewType;
    // Saving into a category always has somewhere to go; in the folders it waits for a folder of
    // the program's own files.
    d->addButton->setEnabled(viewType == Categories);
    // The new type is stored before the browser hears of it, so that a signal it sends during the
    // change finds handlers reading the right type.
    d->browser->setViewType(KyContentManagerViewType(viewType));
    d->searchBar->showSearchField(viewType == Categories);
    // Only marked here; the rebuild waits for the next refresh().
    d->fileListDirty = true;
    // The two views that are not chosen turn off before the chosen one turns on, so a listener
    // of all three never sees two on at once.
    switch (viewType) {
    case FolderList:
        emit viewFoldersAsTreeChanged(false);
        emit viewCategoriesChanged(false);
        emit viewFoldersAsListChanged(true);
        break;
    case FolderTree:
        emit viewFoldersAsListChanged(false);
        emit viewCategoriesChanged(false);
        emit viewFoldersAsTreeChanged(true);
        break;
    default:
        emit viewFoldersAsTreeChanged(false);
        emit viewFoldersAsListChanged(false);
        emit viewCategoriesChanged(true);
        break;
    }
}

void KyLibraryPane::viewList()
{
    setView(FolderList);
}

void KyLibraryPane::viewTree()
{
    setView(FolderTree);
}

void KyLibraryPane::viewCategories()
{
    // Returns before the scan, so choosing the view again does not start it a second time.
    if (d->viewType == Categories)
        return;
    setView(Categories);
    // While the program is not yet running no scan is offered here. The event that postScanEvent()
    // sends can still start it later.
    if (kyApp && kyApp->isRunning())
        scanForContent();
}

// An earlier event still waiting is removed, so at most one scan request is pending.
void KyLibraryPane::postScanEvent()
{
    QCoreApplication::removePostedEvents(this, KyLibraryPaneLoadedEvent::Type);
    QCoreApplication::postEvent(this, new KyLibraryPaneLoadedEvent);
}

// Offers the content scan and then fills the category list. The question comes once per pane and
// not at all if the stored setting turns it off; without settings it counts as not turned off.
void KyLibraryPane::scanForContent()
{
    if (d->viewType != Categories || d->scanAsked)
        return;
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // This must be matched by popPath() at the end. A return in between would leave the settings
    // at this path for whoever uses them next.
    if (settings)
        settings->pushPath(QStringLiteral("ContentManager"));
    const QString key = QStringLiteral("DontShowDoScanDlg");
    if (!(settings && settings->getBoolValue(key, false))) {
        auto dialog = std::make_unique<KyScanContentQuestionDlg>(this, false);
        if (dialog->exec() == QDialog::Accepted) {
            // Not forced: a scan that already ran in this run of the program is not repeated.
            int added = 0;
            KyContentDBRunner::scanForContent(added, false);
        }
        // The choice is stored whether the scan was accepted or refused.
        if (settings)
            settings->setBoolValue(key, dialog->dontShowAgain());
        d->scanAsked = true;
    }
    if (settings)
        settings->popPath();
    // Also reached after a refusal, or with the question turned off, since the list needs filling
    // either way.
    d->browser->repopulateCategoryList();
}

void KyLibraryPane::cancelScan()
{
    KyContentDBRunner::cancelScan();
}

void KyLibraryPane::viewLarge()
{
    if (d->largeIcons)
        return;
    d->largeIcons = true;
    d->fileView->setViewMode(QListView::IconMode);
    // Only the width of the grid cell changes between the two sizes, 100 for large and 150 for
    // small; the height is taken over from the present grid.
    d->fileView->setGridSize(QSize(100, d->fileView->gridSize().height()));
    // Each item is given its icon size when it is made, so the items have to be rebuilt.
    updateFileList();
    emit viewLargeFileIconsChanged(true);
}

void KyLibraryPane::viewSmall()
{
    if (!d->largeIcons)
        return;
    d->largeIcons = false;
    d->fileView->setViewMode(QListView::ListMode);
    d->fileView->setGridSize(QSize(150, d->fileView->gridSize().height()));
    // Rebuilds the items with small icons before the signal tells listeners of the change.
    updateFileList();
    emit viewLargeFileIconsChanged(false);
}

// The pane and the file view each keep a flag. Both start off and are switched together here;
// switching one alone would leave the shown state and the saved setting apart.
void KyLibraryPane::toggleShowFileTooltip()
{
    d->fileTooltip = !d->fileTooltip;
    d->fileView->toggleFileTooltips();
    emit showFileTooltipChanged(d->fileTooltip);
}

bool KyLibraryPane::showFileTooltip() const
{
    return d->fileTooltip;
}

// Builds the menu from the kind of file and the view: foreign files are imported, scripts loaded,
// and other files of the program opened or merged. Empty space gives no file and no menu.
void KyLibraryPane::rightClickItem(QListWidgetItem* item, const QPoint& pos)
{
    KyContentFile* file = fileOf(item);
    if (!file)
        return;
    KyMenu menu;
    if (!file->isNative()) {
        menu.addItem(tr("Import"), this, SLOT(activateItem()));
    } else if (!file->isScript()) {
        menu.addItem(tr("Open"), this, SLOT(openItem()));
        menu.addItem(tr("Merge"), this, SLOT(mergeItem()));
    } else {
        menu.addItem(tr("Load"), this, SLOT(activateItem()));
    }
    menu.addSeparator();
    if (d->viewType != Categories) {
        menu.addItem(tr("Cut"), this, SLOT(cutSelection()));
        menu.addItem(tr("Copy"), this, SLOT(copySelection()));
        menu.addSeparator();
        menu.addItem(tr("Delete"), this, SLOT(deleteSelection()));
        menu.addItem(tr("Rename"), this, SLOT(renameItem()));
        menu.addSeparator();
        menu.addItem(tr("Browse to file location"), this, SLOT(browseToFile()));
    } else {
        menu.addItem(tr("Mark as viewed in all categories"), this, SLOT(markSelectedContentAsViewed()));
        menu.addItem(tr("Categorize..."), this, SLOT(categorizeSelection()));
    }
    // The menu's slots take no argument and read this item instead, so it has to be set before
    // exec() and stay until exec() returns.
    d->contextItem = item;
    // Sent before the menu opens, so that a listener can still add entries of its own.
    emit contextMenuAboutToShow(&menu, file);
    menu.exec(pos);
    d->contextItem = nullptr;
}

void KyLibraryPane::rightClickFolder(KyContentFolder* folder)
{
    if (!folder)
        return;
    // The open menu lets other events run and the chosen command may delete the folder, so it is
    // held until the end.
    KyTSharedPointer<KyContentFolder> held(folder);
    QMenu menu(this);
    const auto add = [&menu](const QString& text, int id, bool enabled) {
        QAction* action = menu.addAction(text);
        action->setData(id);
        action->setEnabled(enabled);
    };
    add(tr("Create New Subfolder"), 0, folder->canAddSubFolder());
    menu.addSeparator();
    // Paste needs something on the clipboard and a folder that can take all of it.
    add(tr("Paste"), 1, !d->clipboard.isEmpty() && folder->canMoveFiles(d->clipboard));
    menu.addSeparator();
    add(tr("Rename"), 2, folder->canRename());
    add(tr("Delete"), 3, folder->canDelete());
    menu.addSeparator();
    add(tr("Browse to folder location"), 7, true);
    const QAction* chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice gives -1, which matches no case.
    switch (chosen ? chosen->data().toInt() : -1) {
    case 0: createSubFolder(folder); break;
    case 1: pasteToFolder(folder); break;
    case 2: renameFolder(folder); break;
    case 3: deleteFolder(folder); break;
    case 7: browseToFolder(folder->getFullPath()); break;
    default: break;
    }
}

void KyLibraryPane::rightClickCategory(int parentCategoryIndex, KyContentCategory* category)
{
    QMenu menu(this);
    // Each entry carries its index in this list, so the menu and the commands cannot get out of
    // step. An entry without a command has no data and runs nothing.
    QList<std::function<void()>> commands;
    const auto add = [&](QMenu* into, const QString& text, std::function<void()> command) {
        QAction* action = into->addAction(text);
        action->setData(int(commands.size()));
        commands.append(std::move(command));
    };
    // Updates the database first, then the browser, then the flags of the files already shown, so
    // the view repaints without being loaded again.
    const auto markViewed = [this, category]() {
        KyApp::setBusyCursor();
        KyContentDBRunner::markCategoryTreeViewed(category->getIndex());
        d->browser->refreshCategories();
        for (int i = 0; i < d->fileView->count(); ++i) {
            if (KyContentFile* file = fileOf(d->fileView->item(i)))
                file->setNew(false);
        }
        d->fileView->viewport()->update();
        KyApp::clearBusyCursor();
    };
    // Without a category the one offer is to create one under the given parent; in the other cases
    // the parent index is not used.
    if (!category) {
        add(&menu, tr("Create Category Here"), [this, parentCategoryIndex]() { d->browser->createCategory(parentCategoryIndex); });
    } else if (category->getIndex() == 0) {
        // The unassigned files offer only to be marked viewed, and only with something new.
        if (!category->isNew())
            return;
        add(&menu, tr("Mark as Viewed"), markViewed);
    } else {
        add(&menu, tr("Create Category Here"), [this, category]() { d->browser->createCategory(category); });
        add(&menu, tr("Create Sub-Category"), [this, category]() { d->browser->createSubCategory(category); });
        bool rooted = true;
        for (const KyContentCategory* c = category; c; c = c->getParent())
            rooted = rooted && c->getIndex() != 0;
        if (rooted)
            menu.addMenu(tr("Create New Category"));
        menu.addSeparator();
        if (category->isNew())
            add(&menu, tr("Mark as Viewed"), markViewed);
        add(&menu, tr("Rename"), [this, category]() { d->browser->renameCategory(category); });
        add(&menu, tr("Delete"), [this, category]() { d->browser->deleteCategory(category); });
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    const int id = chosen && chosen->data().isValid() ? chosen->data().toInt() : -1;
    // The command runs only after the menu has closed, so a dialog it opens does not stand on top
    // of the menu.
    if (id >= 0 && id < commands.size())
        commands.at(id)();
}

void KyLibraryPane::createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders)
{
    d->browser->createCategoryFromFolder(folder, useSubFolders);
}

namespace {

// One drop of several files is confirmed once; its later files follow that answer.
bool kyDropBatchConfirmed = false;
// Set by "Yes To All" and valid for the rest of the drop; the first file of the next drop of
// several clears it.
bool kyDropYesToAll = false;

} // namespace

// Called once for each file of a drop. A single file asks its own questions, while files of a
// larger drop share the answer given for number 0, so they have to arrive in order, starting from
// 0.
void KyLibraryPane::moveFile(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount)
{
    if (!file || !folder)
        return;
    // The questions below let other events run, in which a refresh could drop the file or the
    // folder. Both are held until the move is done.
    KyContentFilePtr held(file);
    KyTSharedPointer<KyContentFolder> target(folder);
    const QString targetName = folder->getLabel();
    const QString caption = tr("Confirm File Move");
    const QString replace = tr("The folder '%1' already contains a file named '%2',\nwould you like to replace it?");
    if (fileCount < 2) {
        // A file without a folder shows its path in place of the folder's label.
        const QString from = file->getFolder() ? file->getFolder()->getLabel() : KyFileIO::getFilePath(file->getFullPath());
        if (!kyAskYesNo(KyMessageService::Warning, caption,
                        tr("Are you sure you want to move the file %1 from '%2' to '%3'?").arg(file->getName(), from, targetName)))
            return;
        if (folder->containsFile(file->getName()) &&
            !kyAskYesNo(KyMessageService::Warning, caption, replace.arg(folder->getFolderName(), file->getName())))
            return;
    } else {
        if (fileNumber == 0) {
            kyDropYesToAll = false;
            kyDropBatchConfirmed =
                kyAskYesNo(KyMessageService::Warning, caption,
                           tr("Are you sure you want to move these %1 selected files to '%2'?").arg(fileCount).arg(targetName));
        }
        // After a No for number 0, the remaining files of the drop end here without a word.
        if (!kyDropBatchConfirmed)
            return;
        if (!kyDropYesToAll && folder->containsFile(file->getName())) {
            // Answer 0 replaces this file, and 2 also stops the question for the later ones. Any
            // other answer skips this file only; the drop goes on with the next.
            const int answer = KyMessageService::ask(kyModalParent(), KyMessageService::Warning, caption,
                                                     replace.arg(folder->getFolderName(), file->getName()),
                                                     {tr("&Yes"), tr("&No"), tr("Yes To &All")}, 1, 1);
            if (answer == 2)
                kyDropYesToAll = true;
            else if (answer != 0)
                return;
        }
    }
    folder->moveFile(file);
    kyRefreshContent();
}

void KyLibraryPane::cutSelection()
{
    copySelection();
    // copySelection() marks the clipboard as a copy, so the flag is changed after it. The files
    // stay where they are until the paste.
    d->clipboardIsCopy = false;
}

void KyLibraryPane::copySelection()
{
    QList<KyContentFile*> files;
    getSelectedFiles(files);
    // With nothing selected the clipboard ends up empty, whatever it held before.
    d->clipboard.clear();
    // The clipboard holds the files itself, so they survive a rebuild of the list or a change of
    // folder.
    for (KyContentFile* file : std::as_const(files))
        d->clipboard.append(KyContentFilePtr(file));
    d->clipboardIsCopy = true;
}

// The flag left by cutSelection() or copySelection() decides between moving and copying. The
// content is refreshed afterwards in both cases.
void KyLibraryPane::pasteToFolder(KyContentFolder* folder)
{
    if (!folder || d->clipboard.isEmpty())
        return;
    if (d->clipboardIsCopy)
        folder->copyFiles(d->clipboard);
    else
        folder->moveFiles(d->clipboard);
    // A copy is pasted once.
    d->clipboard.clear();
    kyRefreshContent();
}

// In the categories view the files only leave the current category; in the folder views they are
// deleted. The question uses the matching word, and nothing is changed before it is answered with
// Yes.
void KyLibraryPane::deleteSelection()
{
    QList<KyContentFile*> files;
    getSelectedFiles(files);
    if (files.isEmpty()) {
        KyMessageService::information(kyModalParent(), tr("Delete file"), tr("You must select one or more files to delete."));
        return;
    }
    const bool categories = d->viewType == Categories;
    const QString verb = categories ? QStringLiteral("remove") : QStringLiteral("delete");
    QString text;
    if (files.size() == 1) {
        text = tr("Are you sure you want to %1 the file:\n").arg(verb) + files.first()->getName();
    } else {
        text = tr("Are you sure you want to %1 these files:\n").arg(verb);
        for (const KyContentFile* file : std::as_const(files))
            text += file->getName() + QLatin1Char('\n');
    }
    const QString caption = tr("Confirm file %1").arg(categories ? QStringLiteral("removal") : verb);
    if (KyMessageService::ask(kyModalParent(), KyMessageService::Warning, caption, text,
                              {QStringLiteral("&Yes"), QStringLiteral("&No")}, 0, 1) != 0)
        return;
    if (categories) {
        // Without a current category there is nothing to remove from, and the list is just
        // rebuilt.
        if (KyContentCategory* category = d->browser->getCurrentCategory()) {
            for (const KyContentFile* file : std::as_const(files))
                KyContentDBRunner::removeItemFromCategory(category->getIndex(), file->getContentIndex());
        }
        // Comes after the loop because the rebuild drops the chain that the plain pointers in
        // files belong to.
        updateFileList();
    } else {
        // Held, so that a refresh of the folder while they go does not free them.
        QList<KyContentFilePtr> held;
        for (KyContentFile* file : std::as_const(files))
            held.append(KyContentFilePtr(file));
        for (const KyContentFilePtr& file : std::as_const(held))
            file->deleteFile();
    }
    kyRefreshContent();
}

void KyLibraryPane::renameItem()
{
    if (!d->contextItem)
        return;
    d->renaming = d->contextItem;
    d->renaming->setFlags(d->renaming->flags() | Qt::ItemIsEditable);
    d->fileView->editItem(d->renaming);
}

void KyLibraryPane::itemEdited(QListWidgetItem* item)
{
    if (!item || item != d->renaming)
        return;
    // Cleared before setFlags(), which raises the change signal itself: the nested call then finds
    // no rename under way and returns.
    d->renaming = nullptr;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    renameItem(item, item->text());
}

void KyLibraryPane::renameItem(QListWidgetItem* item, const QString& name)
{
    KyContentFile* file = fileOf(item);
    // A refused name is undone by rebuilding the list from the files. The rebuild is queued
    // because this can run inside the item's own change signal, and rebuilding deletes the item.
    if (file && !file->rename(name))
        QMetaObject::invokeMethod(this, &KyLibraryPane::updateFileList, Qt::QueuedConnection);
}

void KyLibraryPane::renameFolder(KyContentFolder* folder)
{
    if (folder && folder->canRename())
        d->browser->renameCurrentFolder();
}

void KyLibraryPane::createSubFolder(KyContentFolder* folder)
{
    if (!folder)
        return;
    const QString name = KyMessageService::getText(kyModalParent(), tr("New Folder"), tr("Enter a name for the new folder"),
                                                   QStringLiteral("NewFolder"));
    // A null answer, not merely an empty one, ends the command without a message.
    if (name.isNull())
        return;
    // A failure is reported with the full path that was tried. The content is refreshed whether
    // the folder was made or not.
    if (!folder->addSubFolder(name)) {
        KyMessageService::ask(kyModalParent(), KyMessageService::Warning, tr("Error"),
                              tr("Unable to create directory: ") + folder->getFullPath() + QLatin1Char('/') + name,
                              {tr("Ok")});
    }
    kyRefreshContent();
}

// When called from the folder menu, rightClickFolder() still holds the folder while the question
// is open.
void KyLibraryPane::deleteFolder(KyContentFolder* folder)
{
    if (!folder)
        return;
    const QString text = tr("Are you sure you want to delete the folder: %1?\nAll files and subfolders it contains will be "
                            "deleted permanently!")
                             .arg(folder->getLabel());
    if (!kyAskYesNo(KyMessageService::Warning, tr("Confirm folder delete"), text))
        return;
    folder->deleteFolder();
    kyRefreshContent();
}

void KyLibraryPane::browseToFile()
{
    if (KyContentFile* file = fileOf(d->contextItem))
        browseToFolder(KyFileIO::getFilePath(file->getFullPath()));
}

void KyLibraryPane::browseToFolder(const QString& path)
{
    if (kyApp)
        kyApp->showURL(QStringLiteral("file://") + path);
}

// A category has no directory of its own, so there, or without a folder, the program's general
// save path is used. Without an application the result is empty.
QString KyLibraryPane::saveFolder() const
{
    if (d->currentFolder && d->viewType != Categories)
        return d->currentFolder->getFullPath();
    return kyApp ? kyApp->getLoadSavePath() : QString();
}

void KyLibraryPane::showSaveMenu()
{
    QPoint at = d->libraryBar->mapToGlobal(QPoint(0, 0));
    const QSize size = d->saveMenu->sizeHint();
    QScreen* screen = QGuiApplication::screenAt(at);
    // A corner that lies on no screen would give no limits, so the primary screen's are used.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A menu 200 high at 900 would end at 1100; if the usable screen ends at 1000 it is moved up
    // to 800.
    if (screen && at.y() + size.height() > screen->availableGeometry().bottom())
        at.setY(screen->availableGeometry().bottom() - size.height());
    d->saveMenu->popup(at);
}

// A negative id saves the scene through the main window, and an id below the number of filters
// saves through that filter. Larger ids do nothing.
void KyLibraryPane::saveAs(int id)
{
    const QString folder = saveFolder();
    if (id < 0) {
        if (KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr)
            window->doFileSaveAs(this, folder);
    } else if (id < KySaveFilterMgr::getNumFilters()) {
        if (KySaveFilterMgr* filters = kyApp ? kyApp->getSaveFilterMgr() : nullptr)
            filters->doSave(id, folder);
        // The filter path refreshes the content itself, so that a file it has written is noticed.
        kyRefreshContent();
    }
}

// Goes by content index and names no category, unlike the marking in updateSelection(), which
// counts for one category.
void KyLibraryPane::markSelectedContentAsViewed()
{
    QList<KyContentFile*> files;
    getSelectedFiles(files);
    for (const KyContentFile* file : std::as_const(files))
        KyContentDBRunner::markItemViewed(file->getContentIndex());
    d->browser->refreshCategories();
}

void KyLibraryPane::categorizeSelection()
{
    KyContentCategory* category = d->browser->getCurrentCategory();
    // The dialog gets -1 if no category is current.
    KyCategorizeFilesDlg dialog(this, d->browser->size(), category ? category->getIndex() : -1);
    QList<KyContentFile*> files;
    getSelectedFiles(files);
    // The dialog receives content indexes rather than pointers, so it does not depend on the files
    // staying loaded.
    for (const KyContentFile* file : std::as_const(files))
        dialog.addFile(file->getContentIndex());
    // The files are listed again only if the dialog was accepted, while the categories are
    // refreshed in either case.
    if (KyMessageService::execDialog(&dialog) == QDialog::Accepted)
        updateFileList();
    d->browser->refreshCategories();
}

void KyLibraryPane::newFileCreated(const QString& filename)
{
    if (filename.isEmpty())
        return;
    KyContentCategory* category = d->browser->getCurrentCategory();
    // Outside the categories view, or without a current category, the file goes under index 0, the
    // unassigned files.
    const int index = d->viewType == Categories && category ? category->getIndex() : 0;
    const QString folder = KyFileIO::getFilePath(filename) + QLatin1Char('/');
    const QString name = QFileInfo(filename).fileName();
    // Recorded before anything is refreshed, so that the rebuild of a category already finds the
    // new file.
    KyContentDBRunner::addContentFile(folder, name, Ky_ContentSearch::FormatFileCreationTimestamp(name, folder), index);
    // The folder test below cleans both paths, so "/a/b/" matches "/a/b", and it ignores case.
    if (d->viewType == Categories)
        updateFileList();
    // The folder shown reads its files again, so that the new one appears in it at once.
    else if (d->currentFolder
             && QDir::cleanPath(d->currentFolder->getFullPath()).compare(QDir::cleanPath(KyFileIO::getFilePath(filename)),
                                                                        Qt::CaseInsensitive) == 0)
        d->currentFolder->refresh(false);
}

// Null for a null item, an item of another class, or one that reports another rtti. Callers rely
// on this and pass items unchecked, such as a context item that is not set.
KyContentFile* KyLibraryPane::fileOf(const QListWidgetItem* item)
{
    const auto* file = dynamic_cast<const KyLibraryViewFile*>(item);
    return file && file->rtti() == KyLibraryViewFile::Rtti ? file->getFile() : nullptr;
}

void KyLibraryPane::activateItem(QListWidgetItem* item)
{
    KyContentFile* file = fileOf(item);
    if (!file)
        return;
    // Copied before anything is loaded: a script or an import can change the list, after which the
    // file may be gone.
    const QString path = file->getFullPath();
    // Each callee reports its own failure.
    if (file->isNative() && file->isScript())
        loadScript(path, {});
    else if (file->isNative())
        kyScene->loadScene(path, KyScene::DefaultMethod);
    else
        importFile(path);
    // The scene is updated even if the loading failed.
    kyScene->update();
}

// The form without an argument serves the context menu, whose slots pass none.
void KyLibraryPane::activateItem()
{
    if (d->contextItem)
        activateItem(d->contextItem);
}

// For "/a/chair.obj" it looks for "/a/chair.ks", then "/a/chair.ksb". The first one found is run
// with the foreign file's path as its argument, and its result is final: if it fails, the importer
// is not tried.
bool KyLibraryPane::importFile(const QString& path)
{
    // A script of the same name beside a foreign file stands in for its import: ".ks" first.
    for (const char* extension : {"ks", "ksb"}) {
        const QString script = KyFileIO::changeFileExtension(path, QString::fromLatin1(extension));
        if (QFileInfo(script).isFile())
            return loadScript(script, {path});
    }
    const int index = KyImportMgr::findImporterIndex(path);
    // A negative index means that no importer fits, which the user is told.
    if (index < 0) {
        KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Information, tr("Unknown file format"),
                              tr("No importer for the file format can be found."), {tr("Ok")});
        return false;
    }
    KyImportMgr* importer = kyApp ? kyApp->getImportMgr() : nullptr;
    // readFile() returns zero for success. Without an import manager the import counts as failed,
    // without a message.
    return importer && importer->readFile(path, index) == 0;
}

// True only if the script both loads and runs to its end without an error. Each stage is written
// to the log, so the application object must exist.
bool KyLibraryPane::loadScript(const QString& path, const QStringList& args)
{
    KyScript script;
    kyApp->log(QStringLiteral("Executing KAV Script file: %1").arg(path));
    if (!script.loadFromFile(path)) {
        kyApp->log(QStringLiteral("Failed to load script file!"));
        return false;
    }
    if (!script.execute(args)) {
        kyApp->log(QStringLiteral("Error in script execution!"));
        return false;
    }
    kyApp->log(QStringLiteral("Script executed successfully."));
    return true;
}

void KyLibraryPane::openItem()
{
    KyContentFile* file = fileOf(d->contextItem);
    // Checked again here although the menu offers Open only for such files, since the slot can be
    // reached without that menu.
    if (!file || !file->isNative() || file->isScript())
        return;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    // Refusing at this question leaves the scene as it is. The question comes only if there are
    // unsaved changes and a main window to ask through.
    if (window && kyScene->needsSave() && !window->askSaveChanges())
        return;
    // The path is copied before the scene is cleared, so the load no longer needs the file object.
    const QString path = file->getFullPath();
    kyScene->clear();
    kyScene->loadScene(path, KyScene::OpenNew);
}

// Adds the file to the present scene: unlike openItem() it clears nothing and so need not ask
// about unsaved changes.
void KyLibraryPane::mergeItem()
{
    KyContentFile* file = fileOf(d->contextItem);
    if (file && file->isNative() && !file->isScript())
        kyScene->loadScene(file->getFullPath(), KyScene::MergeFile);
}
