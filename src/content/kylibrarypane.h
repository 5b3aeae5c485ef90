#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

class KyContentBrowser;
class KyContentCategory;
class KyContentFile;
class KyContentFolder;
class QListWidget;
class QListWidgetItem;

// The content library pane: how the content folders are browsed (as a list, as a tree or by
// category) above a view of the current folder's files, large or small, with an optional file
// information tool tip.
class KYCORE_EXPORT KyLibraryPane : public KyPane
{
    Q_OBJECT
public:
    // The browser's view types.
    enum : int { FolderList = 0, FolderTree = 1, Categories = 2 };

    Q_INVOKABLE KyLibraryPane();
    ~KyLibraryPane() override;

    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;
    void saveSettings(KyPaneSettings& settings) const override;

    QListWidget* getFileView() const;
    KyContentBrowser* getBrowser() const;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void restoreSettings(const KyPaneSettings& settings) override;

public slots:
    void refresh() override;
    // Selects the folder once the event loop turns, after the browser has shown what it holds.
    void setCurrentFolder(const QString& folderPath);
    KyContentFolder* getCurrentFolder() const;
    KyContentCategory* getCurrentCategory() const;
    void setViewType(int viewType);
    void viewLargeFileIcons(bool onOff);
    int contentViewType() const;
    bool viewingLargeFileIcons() const;

signals:
    void viewFoldersAsListChanged(bool onOff);
    void viewFoldersAsTreeChanged(bool onOff);
    void viewCategoriesChanged(bool onOff);
    void viewLargeFileIconsChanged(bool onOff);
    void showFileTooltipChanged(bool onOff);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void clearFolder();
    void activateFolder(KyContentFolder* folder);
    void activateCategory(KyContentCategory* category);
    void updateFileList();
    void activateItem(QListWidgetItem* item);
    void activateItem();
    void openItem();
    void mergeItem();
    void changeViewType(int viewType);
    void viewList();
    void viewTree();
    void viewCategories();
    void viewLarge();
    void viewSmall();
    void toggleShowFileTooltip();
    bool showFileTooltip() const;
    void deleteSelection();

private:
    void setView(int viewType);
    void refreshFileList();
    bool loadScript(const QString& path, const QStringList& args);
    bool importFile(const QString& path);
    // The content file of a library item; null for any other item.
    static KyContentFile* fileOf(const QListWidgetItem* item);

    struct Private;
    std::unique_ptr<Private> d;
};
