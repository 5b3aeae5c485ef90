#pragma once

#include "base/kycoreexport.h"
#include "content/kycontentmanagerviewtype.h"

#include <QtWidgets/QWidget>

#include <memory>

class KyCategoryView;
class KyContentCategory;
class KyContentFile;
class KyContentFolder;
class KyScrollDirView;
class KyTreeDirView;

// The place in the content library the user picks: the folder list, the folder tree or the
// category view, one shown at a time, with a history of the folders visited. It rebuilds the
// shown view once per turn of the event loop however often the folder tree changes.
class KYCORE_EXPORT KyContentBrowser : public QWidget
{
    Q_OBJECT

public:
    KyContentBrowser(QWidget* parent, const char* name);
    ~KyContentBrowser() override;

    KyContentManagerViewType viewType() const;
    void setCurrentFolder(const QString& path);
    void renameCurrentFolder();
    void goBack();
    void goForward();
    void goUp();
    KyContentCategory* getCurrentCategory() const;
    void createCategoryFromFolder(KyContentFolder* folder, bool useSubFolders);
    void createCategory(KyContentCategory* category);
    void createCategory(int parentCategoryIndex);
    void createSubCategory(KyContentCategory* category);
    void renameCategory(KyContentCategory* category);
    void deleteCategory(KyContentCategory* category);

    KyTreeDirView* treeView() const;
    KyScrollDirView* listView() const;
    KyCategoryView* categoryView() const;
    QStringList history() const;
    int historyIndex() const;

public slots:
    void setViewType(KyContentManagerViewType type);
    void setViewType();
    void highlightSelectedCategories(bool highlight);
    void refreshCategories();
    void repopulateCategoryList();

signals:
    void folderSelectionCleared();
    void folderSelected(KyContentFolder* folder);
    void folderRightClicked(KyContentFolder* folder);
    void fileDroppedOnFolder(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount);
    void categorySelectionCleared();
    void categorySelected(KyContentCategory* category);
    void categoryRightClicked(int parentCategoryIndex, KyContentCategory* category);
    void fileListChanged();
    void changeViewType(KyContentManagerViewType type);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void changeDir(KyContentFolder* folder);
    void rightClickDir(KyContentFolder* folder);
    void fileDropped(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount);
    void changeCategory(KyContentCategory* category);
    void rightClickCategory(int parentCategoryIndex, KyContentCategory* category);
    void needRebuild();

private:
    void connectTree();
    void connectScroll();
    void connectCategories();
    void disconnectTree();
    void disconnectScroll();
    void disconnectCategories();
    void reselect();
    void refresh();
    void layoutView();
    // A visit: the folder becomes the history's last and current entry.
    void record(const KyContentFolder* folder);

    struct Private;
    std::unique_ptr<Private> d;
};
