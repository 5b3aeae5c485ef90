/*
 * Declares a tree widget for browsing, selecting and renaming folders and for dropping files on
 * them. Other code steers it through the slots and hears back through the signals, which pass
 * folders and files as raw pointers.
 */
#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidget>

#include <memory>

class KyContentFile;
class KyContentFolder;
class QTreeWidgetItem;

// The folder hierarchy as an expandable tree of the mapped roots: content, import and Poser
// directories in the content manager's order.
class KYCORE_EXPORT KyTreeDirView : public QTreeWidget
{
    Q_OBJECT

public:
    KyTreeDirView(QWidget* parent, const char* name);
    ~KyTreeDirView() override;

public slots:
    void clear();
    void loadFolders();
    void goUp();
    // Upper or lower case and either kind of slash will do; an empty path does nothing.
    void setCurrentFolder(const QString& folderPath);
    void renameCurrentFolder();

signals:
    // Sent by clear(), not when the selection merely becomes empty.
    void folderSelectionCleared();
    void folderSelected(KyContentFolder* folder);
    void folderRightClicked(KyContentFolder* folder);
    // One signal per file: three files come as numbers 0, 1 and 2 with a count of 3.
    void fileDroppedOnFolder(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void changeDir(QTreeWidgetItem* item);
    void rightClickDir(QTreeWidgetItem* item);
    void renameDir(QTreeWidgetItem* item, int col, const QString& text);

private:
    bool setCurrentFolderRecurse(const QString& path, QTreeWidgetItem* parent);
    KyContentFolder* folderAt(const QPoint& pos) const;

    struct Private;
    std::unique_ptr<Private> d;
};
