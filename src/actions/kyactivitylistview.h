#pragma once

#include "actions/kycustomizelistview.h"

// The activity list of the customize dialog: the layouts of the activity bar, each with its
// entries and its toolbar states. Layouts and entries are moved within it, entries also between
// the layouts, and actions dragged in from the action list join a layout's entries.
class KYCORE_EXPORT KyActivityListView : public KyCustomizeListView
{
    Q_OBJECT
public:
    explicit KyActivityListView(QWidget* parent);
    ~KyActivityListView() override;

    // A layout row and an activity-bar entry give the drag of their row; "Actions", "Toolbars"
    // and toolbar-state rows give none.
    QDrag* dragObject() override;

protected:
    void dragMove(QDragMoveEvent* event) override;
    void dropRow(QDropEvent* event) override;

private:
    // The first of the drag's formats that the row takes, in the order they are tested; empty
    // when the row takes none.
    static QString acceptedFormat(const QDropEvent* event, const QTreeWidgetItem* row);
};
