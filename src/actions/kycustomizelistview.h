#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidget>

#include <memory>
#include <utility>

class QDrag;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QVBoxLayout;

// Base of the customize dialog's four lists. The rows stay in the order they are put in; the
// list makes its own drags of rows and handles the drag events itself, the toolkit's own item
// drag and drop being off. Renaming a row is editItem() on column 0.
class KYCORE_EXPORT KyCustomizeListView : public QTreeWidget
{
    Q_OBJECT
public:
    ~KyCustomizeListView() override;

    // Set while this list makes a drag or a drag is over it.
    bool isDragging() const;
    // Where a drop would land relative to the current row: 0 nowhere, 1 above it, 2 below it.
    int getDropPosition() const;

    // A row's context menu: the entries (an empty text is a separator) with their ids, run at the
    // global point; the id chosen, or -1 when the menu closed without a choice.
    static int execRowMenu(const QList<std::pair<QString, int>>& entries, const QPoint& globalPos);
    // The context menu of one of this list's rows, whose entries "Rename" (RenameEntry) and
    // "Remove Item" (RemoveEntry) act here: the row starts renaming, or goes with its subtree. Any
    // other id chosen is returned with the row, found again after the menu; the row is null when
    // nothing is left to do (no choice, one of the two, or the row went meanwhile).
    enum { RenameEntry = 0, RemoveEntry = 1 };
    std::pair<int, QTreeWidgetItem*> runRowMenu(QTreeWidgetItem* row, const QList<std::pair<QString, int>>& entries,
                                                const QPoint& globalPos);

    // Puts the list into a page of the customize dialog: a vertical box with the style's general
    // margin and default spacing, which the page may fill further below the list.
    QVBoxLayout* placeOnPage(QWidget* page);
    // Applies the rows to the live interface: the walk starts at the first top-level row when it
    // is one of the customize rows, and goes on through its siblings.
    void applyRows();

    // The drag of the selected row; null when there is none or the row cannot be dragged. Making
    // a drag sets the dragging flag.
    virtual QDrag* dragObject() = 0;

signals:
    // The context menu asked for over a row (null over no row), at the global point, in the column.
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int column);

protected:
    KyCustomizeListView(QWidget* parent, const QStringList& headers);

    void setDragging(bool dragging);
    void setDropPosition(int position);
    // 1 when the point lies above the middle of the row, else 2: the middle counts as below.
    static int dropPositionAt(const QRect& row, int y);
    // What a drop carries when it may be read: a row's drag only from this very list, an action's
    // only from a widget of this process (a drag from another program has no source here). Null
    // otherwise, which the decoders refuse with their warning.
    const QMimeData* rowSource(const QDropEvent* event) const;
    static const QMimeData* actionSource(const QDropEvent* event);

    // Each list's answers to the drag events.
    virtual void dragMove(QDragMoveEvent* event) = 0;
    virtual void dropRow(QDropEvent* event) = 0;
    // Whether mouse moves are passed over while the dragging flag is set.
    virtual bool ignoresMovesWhileDragging() const;

    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
