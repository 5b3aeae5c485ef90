#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QScrollArea>

#include <memory>

class KyContentFile;
class KyContentFolder;
class KyFolderListBox;
class QListWidgetItem;

// The folder hierarchy as columns side by side, one per level, scrolled sideways: selecting a
// folder shows its sub-folders in the next column. Columns are made once and reused.
class KYCORE_EXPORT KyScrollDirView : public QScrollArea
{
    Q_OBJECT

public:
    KyScrollDirView(QWidget* parent, const char* name);
    ~KyScrollDirView() override;

    // The path as folders are matched against it: lower case, "/" for "\\", no trailing "/".
    static QString matchingPath(const QString& path);
    // 2 when the folder is the target, 1 when the target lies below it, else 0.
    static int matchFolder(const QString& target, const KyContentFolder* folder);

    int boxCount() const;
    int usedBoxes() const;
    KyFolderListBox* box(int column) const;
    int boxWidth() const;
    int level() const;
    bool isSingleColumn() const;
    KyContentFolder* currentFolder() const;
    // Whether the rename editor is open, and its text.
    bool isRenaming() const;
    QString renameText() const;
    void setRenameText(const QString& text);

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
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void scrollToLevel(int level);
    void changeDir(int boxId, QListWidgetItem* item);
    void itemClicked(int button, QListWidgetItem* item, const QPoint& pos);
    void applyRename();
    void rightClickDir(QListWidgetItem* item);

private:
    KyFolderListBox* getNextBox();
    void clearBoxes(int from);
    void layoutBoxes();
    bool setCurrentFolderRecurse(const QString& path, int level);
    void openEditor(QListWidgetItem* item);

    struct Private;
    std::unique_ptr<Private> d;
};
