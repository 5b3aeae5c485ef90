#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <QtCore/QObjectList>

#include <memory>

class KyContentBrowser;
class KyContentCategory;
class KyContentFile;
class KyContentFolder;
class KyLibrarySearchBar;
class KyLibraryFavorite;
class KyMenu;
class QDomElement;
class QDomNode;
class QMenu;
class QPushButton;
class QListWidget;
class QListWidgetItem;

// The content library pane: how the content folders are browsed (as a list, as a tree or by
// category) above a view of the current folder's files, large or small, with an optional file
// information tool tip, and the selected file's description below. A double click on a file opens,
// merges, runs or imports it.
class KYCORE_EXPORT KyLibraryPane : public KyPane
{
    Q_OBJECT
public:
    // The browser's view types.
    enum : int { FolderList = 0, FolderTree = 1, Categories = 2 };
    // More files than this would make the view too slow to be of use; the rest stay unlisted.
    static constexpr int maxShownFiles = 1000;

    Q_INVOKABLE KyLibraryPane();
    ~KyLibraryPane() override;

    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;
    void saveSettings(KyPaneSettings& settings) const override;

    QListWidget* getFileView() const;
    KyContentBrowser* getBrowser() const;
    KyLibrarySearchBar* getSearchBar() const;
    // The button of the favourites menu; null when there was no favourites file as the pane was made.
    QPushButton* getFavoritesButton() const;
    QList<KyLibraryFavorite*> getFavorites() const;
    void getSelectedFiles(QList<KyContentFile*>& files) const;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void restoreSettings(const KyPaneSettings& settings) override;

public slots:
    void refresh() override;
    void adjustFolderListHeight(int amount);
    void toggleFolderListHeight();
    void setFolderListHeight(bool minimize, int height);
    void adjustFileInfoHeight(int amount);
    void toggleFileInfoHeight();
    void setFileInfoHeight(bool minimize, int height);
    void goBack();
    void goForward();
    void goUp();
    // Selects the folder once the event loop turns, after the browser has shown what it holds.
    void setCurrentFolder(const QString& folderPath);
    void setViewType(int viewType);
    void viewLargeFileIcons(bool onOff);
    KyContentFolder* getCurrentFolder() const;
    KyContentCategory* getCurrentCategory() const;
    QObjectList getSelectedFileList() const;
    int contentViewType() const;
    bool viewingLargeFileIcons() const;
    // The question whether to scan for new content comes through the event loop.
    void postScanEvent();
    void scanForContent();
    void cancelScan();

signals:
    void contextMenuAboutToShow(KyMenu* menu, KyContentFile* file);
    void viewFoldersAsListChanged(bool onOff);
    void viewFoldersAsTreeChanged(bool onOff);
    void viewCategoriesChanged(bool onOff);
    void viewLargeFileIconsChanged(bool onOff);
    void showFileTooltipChanged(bool onOff);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void clearFolder();
    void activateFolder(KyContentFolder* folder);
    void activateCategory(KyContentCategory* category);
    void rightClickFolder(KyContentFolder* folder);
    void rightClickCategory(int parentCategoryIndex, KyContentCategory* category);
    void moveFile(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount);
    void activateItem(QListWidgetItem* item);
    void activateItem();
    void rightClickItem(QListWidgetItem* item, const QPoint& pos);
    void renameItem(QListWidgetItem* item, const QString& name);
    void updateSelection();
    void updateFileList();
    void changeViewType(int viewType);
    void viewList();
    void viewTree();
    void viewCategories();
    void viewLarge();
    void viewSmall();
    void toggleShowFileTooltip();
    bool showFileTooltip() const;
    void showSaveMenu();
    void saveAs(int id);
    void categorizeSelection();
    void markSelectedContentAsViewed();
    void deleteSelection();
    void cutSelection();
    void copySelection();
    void openItem();
    void mergeItem();
    void renameItem();
    void browseToFile();
    void browseToFolder(const QString& path);
    void createSubFolder(KyContentFolder* folder);
    void pasteToFolder(KyContentFolder* folder);
    void renameFolder(KyContentFolder* folder);
    void deleteFolder(KyContentFolder* folder);
    void createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders = false);
    void newFileCreated(const QString& filename);
    void useSearchResults(bool onOff = true);
    void loadFavorites();
    void insertDomElem(QMenu* popup, const QDomElement& element, int where = -1);
    void itemEdited(QListWidgetItem* item);

private:
    void setView(int viewType);
    void doLayout();
    void setIcons();
    void refreshFileList();
    bool loadScript(const QString& path, const QStringList& args);
    bool importFile(const QString& path);
    void showFileInfo(KyContentFile* file);
    // The content file of a library item; null for any other item.
    static KyContentFile* fileOf(const QListWidgetItem* item);
    bool loadFavoritesFile(const QString& path);
    void buildMenu(QDomNode first);
    // The folder that saves go to: the current one in a folder view, else the load/save folder.
    QString saveFolder() const;

    struct Private;
    std::unique_ptr<Private> d;
};
