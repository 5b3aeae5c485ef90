#pragma once

#include "actions/kycustomizelistview.h"

class KyLVMenuItem;

// The menu list of the customize dialog: the main menu and the panes' option menus as trees.
// Entries are moved within it, and actions dragged in from the action list are placed where they
// are dropped.
class KYCORE_EXPORT KyMenuListView : public KyCustomizeListView
{
    Q_OBJECT
public:
    explicit KyMenuListView(QWidget* parent);
    ~KyMenuListView() override;

    // A menu entry gives the drag of its row; the main menu and the option menus give none.
    QDrag* dragObject() override;

protected:
    // Whether the row can be dragged in this list.
    virtual bool isDraggable(const QTreeWidgetItem* row) const;
    // The row an encoded action makes, as the target's first child.
    virtual KyLVMenuItem* makeEntry(bool custom, const QString& name, QTreeWidgetItem* target);

    void dragMove(QDragMoveEvent* event) override;
    void dropRow(QDropEvent* event) override;
    // The row a drop brings: the dragged row itself, or a new row made from the encoded action
    // as the target's first child; null (with the list's warning) for anything else.
    KyLVMenuItem* droppedRow(QDropEvent* event, QTreeWidgetItem* target, const char* invalid, const char* null);
    // Whether the drag carries a row or an action that these lists take.
    static bool carriesEntry(const QDropEvent* event);
    // Places the row before or after the target by the height of the drop point on it.
    void placeByCursor(KyLVMenuItem* row, QTreeWidgetItem* target, const QPoint& at);
};
