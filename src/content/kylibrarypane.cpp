#include "content/kylibrarypane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentbrowser.h"
#include "content/kycontentmgr.h"
#include "content/kyfileiconview.h"
#include "interface/kypanesettings.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>

#include <new>

struct KyLibraryPane::Private
{
    KyContentBrowser* browser = nullptr;
    KyFileIconView* fileView = nullptr;
    int viewType = FolderList;
    bool largeIcons = true;
    bool fileTooltip = false;
};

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
