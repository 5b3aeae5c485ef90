#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtWidgets/QListWidget>

class KyContentCategory;
class KyContentFile;
class QDrag;

// One column of the category view: the sub-categories of one category. It starts drags of its
// selected categories and decides on content and categories dropped on it; the view does the
// changes.
class KYCORE_EXPORT KyCategoryListBox : public QListWidget
{
    Q_OBJECT

public:
    KyCategoryListBox(int boxId, int parentIndex, QWidget* parent);
    ~KyCategoryListBox() override;

    int boxId() const;
    int parentIndex() const;
    void setParentIndex(int index);
    void setPressesDisabled(bool disabled);
    // The one selected category when exactly one is selected.
    virtual KyContentCategory* selectedItem() const;
    // The selected categories in box order.
    QList<KyContentCategory*> selectedCategories() const;
    // A drag of the selected categories; null when none is under way or an entry is no category.
    virtual QDrag* dragObject();
    // Selects the entry alone and makes it current.
    void selectAlone(QListWidgetItem* item);
    KyContentCategory* categoryAt(const QPoint& pos) const;

signals:
    void categoryExpanded(int boxId, KyContentCategory* category);
    void categoryClicked(KyContentCategory* category);
    void checkboxClicked(KyContentCategory* category);
    void upEvent();
    void downEvent();
    void moveFileToCategory(KyContentFile* file, KyContentCategory* category);
    void copyFileToCategory(KyContentFile* file, KyContentCategory* category);
    void moveCategoryToCategory(const QList<int>& source, int dest);
    void dragOver(KyContentCategory* category);
    void dropFinished();
    void rightButtonClicked(QListWidgetItem* item, const QPoint& pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void updateSelectedList();
    void itemClicked(int button, QListWidgetItem* item, const QPoint& pos);

private:
    // Whether the drag over the point may drop there; emits dragOver as the view follows it.
    bool decideDrag(QDropEvent* event);

    struct Private;
    std::unique_ptr<Private> d;
};
