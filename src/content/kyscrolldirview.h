#pragma once

#include "base/kycoreexport.h"

#include "content/kycolumnview.h"

#include <memory>

class KyContentFile;
class KyContentFolder;
class KyFolderListBox;
class QListWidgetItem;

// The folder hierarchy as columns side by side, one per level, scrolled sideways: selecting a
// folder shows its sub-folders in the next column. Columns are made once and reused.
class KYCORE_EXPORT KyScrollDirView : public KyColumnView
{
    Q_OBJECT

public:
    KyScrollDirView(QWidget* parent, const char* name);
    ~KyScrollDirView() override;

    // The path as folders are matched against it: lower case, "/" for "\\", no trailing "/".
    static QString matchingPath(const QString& path);
    // 2 when the folder is the target, 1 when the target lies below it, else 0.
    static int matchFolder(const QString& target, const KyContentFolder* folder);
    KyFolderListBox* box(int column) const;
    KyContentFolder* currentFolder() const;

public slots:
    void clear();
    void loadFolders();
    void goUp();
    void goDown();
    void setCurrentFolder(const QString& folderPath);
    void renameCurrentFolder();

signals:
    void folderSelectionCleared();
    void folderSelected(KyContentFolder* folder);
    void folderRightClicked(KyContentFolder* folder);
    void fileDroppedOnFolder(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount);

protected:
    void boxClearing(QListWidget* box) override;

private slots:
    void changeDir(int boxId, QListWidgetItem* item);
    void itemClicked(int button, QListWidgetItem* item, const QPoint& pos);
    void applyRename() override;
    void rightClickDir(QListWidgetItem* item);

private:
    KyFolderListBox* getNextBox();
    bool setCurrentFolderRecurse(const QString& path, int level);
    void openEditorOn(QListWidgetItem* item);

    struct Private;
    std::unique_ptr<Private> d;
};
