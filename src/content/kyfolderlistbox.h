#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QListWidget>

class KyContentFile;
class KyContentFolder;

// One column of the folder list: the folders of one level. Left and Right ask the list to move a
// column up or down; content dropped on a folder is announced, not moved.
class KYCORE_EXPORT KyFolderListBox : public QListWidget
{
    Q_OBJECT

public:
    KyFolderListBox(int boxId, QWidget* parent);
    ~KyFolderListBox() override;

    int boxId() const;
    // Reads every folder's picture again.
    void refreshIcons();

signals:
    void highlighted(int boxId, QListWidgetItem* item);
    void upEvent();
    void downEvent();
    void fileDroppedOnFolder(KyContentFile* file, KyContentFolder* folder, int fileNumber, int fileCount);
    void mouseButtonClicked(int button, QListWidgetItem* item, const QPoint& pos);
    void rightButtonClicked(QListWidgetItem* item, const QPoint& pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void highlight(QListWidgetItem* item);

private:
    KyContentFolder* folderAt(const QPoint& pos) const;

    int m_boxId;
};
