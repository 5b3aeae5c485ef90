#include "content/kylibrarypane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentbrowser.h"
#include "content/kycontentcategory.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyfileiconview.h"
#include "content/kylibrarypaneloadedevent.h"
#include "content/kylibraryviewfile.h"
#include "content/kysetcontentfolderevent.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "interface/kypanesettings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

#include <new>

struct KyLibraryPane::Private
{
    KyContentBrowser* browser = nullptr;
    KyFileIconView* fileView = nullptr;
    KyTSharedPointer<KyContentFolder> currentFolder;
    // The item a file context menu was opened on, only while it is open.
    QListWidgetItem* contextItem = nullptr;
    int viewType = FolderList;
    bool fileListDirty = true;
    bool largeIcons = true;
    bool fileTooltip = false;
};

namespace {

// More files than this would make the view too slow to be of use; the rest stay unlisted.
constexpr int kyMaxShownFiles = 1000;

} // namespace

KyLibraryPane::KyLibraryPane()
    : KyPane(tr("Content"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    auto* layout = new QVBoxLayout(this);
    // The place in the library above the files it holds.
    d->browser = new KyContentBrowser(this, "ContentBrowser");
    d->browser->setViewType(FolderListViewType);
    layout->addWidget(d->browser, 1);
    d->fileView = new KyFileIconView(this, "FileView");
    layout->addWidget(d->fileView, 1);
    setMinimumHeight(270);
    setMinimumWidth(130);
    connect(d->browser, &KyContentBrowser::folderSelected, this, &KyLibraryPane::activateFolder);
    connect(d->browser, &KyContentBrowser::folderSelectionCleared, this, &KyLibraryPane::clearFolder);
    connect(d->browser, &KyContentBrowser::categorySelected, this, &KyLibraryPane::activateCategory);
    connect(d->browser, &KyContentBrowser::fileListChanged, this, &KyLibraryPane::updateFileList);
    connect(d->fileView, &QListWidget::itemDoubleClicked, this, qOverload<QListWidgetItem*>(&KyLibraryPane::activateItem));
}

KyLibraryPane::~KyLibraryPane() = default;

QListWidget* KyLibraryPane::getFileView() const
{
    return d->fileView;
}

KyContentBrowser* KyLibraryPane::getBrowser() const
{
    return d->browser;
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

void KyLibraryPane::saveSettings(KyPaneSettings& settings) const
{
    settings.setIntValue(QStringLiteral("ViewType"), d->viewType);
    settings.setBoolValue(QStringLiteral("ViewLargeFileIcons"), d->largeIcons);
    settings.setBoolValue(QStringLiteral("ShowFileInfoToolTip"), d->fileTooltip);
}

void KyLibraryPane::restoreSettings(const KyPaneSettings& settings)
{
    // The pane never starts in the categories view: that one offers the content scan.
    const int viewType = settings.getIntValue(QStringLiteral("ViewType"), -1);
    if (viewType != -1 && viewType != Categories)
        setViewType(viewType);
    const int asList = settings.getIntValue(QStringLiteral("ViewFoldersAsList"), -1);
    if (asList != -1)
        setViewType(asList ? FolderList : FolderTree);
    if (settings.getBoolValue(QStringLiteral("ViewLargeFileIcons"), false))
        viewLarge();
    else
        viewSmall();
    if (settings.getBoolValue(QStringLiteral("ShowFileInfoToolTip"), true) != d->fileTooltip)
        toggleShowFileTooltip();
}

void KyLibraryPane::refresh()
{
    refreshFileList();
}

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

bool KyLibraryPane::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KySetContentFolderEvent::Type)) {
        d->browser->setCurrentFolder(static_cast<KySetContentFolderEvent*>(event)->getFolder());
        return true;
    }
    return KyPane::event(event);
}

void KyLibraryPane::showEvent(QShowEvent* event)
{
    KyPane::showEvent(event);
    refresh();
}

void KyLibraryPane::clearFolder()
{
    activateFolder(nullptr);
}

void KyLibraryPane::activateFolder(KyContentFolder* folder)
{
    if (folder == d->currentFolder)
        return;
    if (d->currentFolder) {
        // The items point into the old folder's file list, which goes now.
        d->fileView->clear();
        d->currentFolder->unloadFiles();
        disconnect(d->currentFolder.getPointer(), &KyContentFolder::fileListChanged, this, &KyLibraryPane::updateFileList);
    }
    d->currentFolder = folder;
    if (folder)
        connect(folder, &KyContentFolder::fileListChanged, this, &KyLibraryPane::updateFileList);
    d->fileListDirty = true;
    refresh();
}

void KyLibraryPane::activateCategory(KyContentCategory* category)
{
    Q_UNUSED(category);
    d->fileListDirty = true;
    d->browser->highlightSelectedCategories(true);
    refresh();
}

void KyLibraryPane::updateFileList()
{
    d->fileListDirty = true;
    refresh();
}

void KyLibraryPane::refreshFileList()
{
    if (!d->fileListDirty)
        return;
    QScrollBar* scroll = d->fileView->verticalScrollBar();
    const int scrollValue = scroll->value();
    d->fileView->clear();
    KyContentFile* file = nullptr;
    if (d->viewType != Categories) {
        // Without a folder the list waits, dirty, for one.
        if (!d->currentFolder)
            return;
        d->currentFolder->loadFiles();
        file = d->currentFolder->getFirstFile();
    } else if (KyContentCategory* category = d->browser->getCurrentCategory()) {
        category->loadFiles();
        file = category->getFirstFile();
    } else {
        return;
    }
    QListWidgetItem* previous = nullptr;
    int shown = 0;
    for (; file && shown < kyMaxShownFiles; file = file->getNext(), ++shown)
        previous = new KyLibraryViewFile(file, d->fileView, previous, d->largeIcons);
    d->fileListDirty = false;
    if (file) {
        KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Critical, tr("Error Loading Files"),
                              tr("The selected category contains more than %1 files.\nOnly the first %1 have been "
                                 "displayed.")
                                  .arg(kyMaxShownFiles),
                              {tr("Ok")});
    }
    scroll->setValue(scrollValue);
}

void KyLibraryPane::setViewType(int viewType)
{
    changeViewType(viewType);
}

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

int KyLibraryPane::contentViewType() const
{
    return d->viewType;
}

bool KyLibraryPane::viewingLargeFileIcons() const
{
    return d->largeIcons;
}

void KyLibraryPane::setView(int viewType)
{
    if (viewType == d->viewType)
        return;
    d->viewType = viewType;
    d->browser->setViewType(KyContentManagerViewType(viewType));
    // The two views that are not chosen turn off before the chosen one turns on, so a listener
    // of all three never sees two on at once.
    if (viewType != FolderList)
        emit viewFoldersAsListChanged(false);
    if (viewType != FolderTree)
        emit viewFoldersAsTreeChanged(false);
    if (viewType != Categories)
        emit viewCategoriesChanged(false);
    if (viewType == FolderList)
        emit viewFoldersAsListChanged(true);
    else if (viewType == FolderTree)
        emit viewFoldersAsTreeChanged(true);
    else
        emit viewCategoriesChanged(true);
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
    setView(Categories);
}

void KyLibraryPane::viewLarge()
{
    if (d->largeIcons)
        return;
    d->largeIcons = true;
    d->fileView->setViewMode(QListView::IconMode);
    d->fileView->setGridSize(QSize(100, d->fileView->gridSize().height()));
    emit viewLargeFileIconsChanged(true);
}

void KyLibraryPane::viewSmall()
{
    if (!d->largeIcons)
        return;
    d->largeIcons = false;
    d->fileView->setViewMode(QListView::ListMode);
    d->fileView->setGridSize(QSize(150, d->fileView->gridSize().height()));
    emit viewLargeFileIconsChanged(false);
}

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

void KyLibraryPane::deleteSelection()
{
    QStringList paths;
    for (int i = 0; i < d->fileView->count(); ++i) {
        const QListWidgetItem* item = d->fileView->item(i);
        if (item->isSelected())
            paths << item->data(Qt::UserRole).toString();
    }
    QWidget* parent = QApplication::activeModalWidget();
    if (paths.isEmpty()) {
        KyMessageService::information(parent, tr("Delete file"), tr("You must select one or more files to delete."));
        return;
    }
    const bool categories = d->viewType == Categories;
    const QString verb = categories ? QStringLiteral("remove") : QStringLiteral("delete");
    QString text;
    if (paths.size() == 1) {
        text = tr("Are you sure you want to %1 the file:\n").arg(verb) + QFileInfo(paths.first()).fileName();
    } else {
        text = tr("Are you sure you want to %1 these files:\n").arg(verb);
        for (const QString& path : std::as_const(paths))
            text += QFileInfo(path).fileName() + QLatin1Char('\n');
    }
    const QString caption = tr("Confirm file %1").arg(categories ? QStringLiteral("removal") : verb);
    if (KyMessageService::ask(parent, KyMessageService::Warning, caption, text,
                              {QStringLiteral("&Yes"), QStringLiteral("&No")}, 0, 1) != 0)
        return;
    // Without the content database the categories view lists no files of its own to take out of a
    // category, so only the folder views delete.
    if (!categories) {
        for (int i = d->fileView->count() - 1; i >= 0; --i) {
            QListWidgetItem* item = d->fileView->item(i);
            if (item->isSelected() && QFile::remove(item->data(Qt::UserRole).toString()))
                delete item;
        }
    }
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        content->refresh(false);
}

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
    const QString path = file->getFullPath();
    // Each callee reports its own failure.
    if (file->isNative() && file->isScript())
        loadScript(path, {});
    else if (file->isNative())
        kyScene->loadScene(path, KyScene::DefaultMethod);
    else
        importFile(path);
    kyScene->update();
}

void KyLibraryPane::activateItem()
{
    if (d->contextItem)
        activateItem(d->contextItem);
}

bool KyLibraryPane::importFile(const QString& path)
{
    // A script of the same name beside a foreign file stands in for its import: ".ks" first.
    for (const char* extension : {"ks", "ksb"}) {
        const QString script = KyFileIO::changeFileExtension(path, QString::fromLatin1(extension));
        if (QFileInfo(script).isFile())
            return loadScript(script, {path});
    }
    const int index = KyImportMgr::findImporterIndex(path);
    if (index < 0) {
        KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Information, tr("Unknown file format"),
                              tr("No importer for the file format can be found."), {tr("Ok")});
        return false;
    }
    KyImportMgr* importer = kyApp ? kyApp->getImportMgr() : nullptr;
    return importer && importer->readFile(path, index) == 0;
}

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
    if (!file || !file->isNative() || file->isScript())
        return;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window && kyScene->needsSave() && !window->askSaveChanges())
        return;
    const QString path = file->getFullPath();
    kyScene->clear();
    kyScene->loadScene(path, KyScene::OpenNew);
}

void KyLibraryPane::mergeItem()
{
    KyContentFile* file = fileOf(d->contextItem);
    if (file && file->isNative() && !file->isScript())
        kyScene->loadScene(file->getFullPath(), KyScene::MergeFile);
}
