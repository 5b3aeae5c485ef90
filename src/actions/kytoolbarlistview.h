#pragma once

#include "actions/kymenulistview.h"

// The toolbar list of the customize dialog: the main window's toolbars with their entries.
// Entries and whole toolbars are moved within it, and actions dragged in from the action list are
// placed where they are dropped.
class KYCORE_EXPORT KyToolbarListView : public KyMenuListView
{
    Q_OBJECT
public:
    explicit KyToolbarListView(QWidget* parent);
    ~KyToolbarListView() override;

protected:
    bool isDraggable(const QTreeWidgetItem* row) const override;
    KyLVMenuItem* makeEntry(bool custom, const QString& name, QTreeWidgetItem* target) override;
    void dropRow(QDropEvent* event) override;
};
