#pragma once

#include <QtWidgets/QWidget>

class KyActionListView;
class KyActivityListView;
class KyMenuListView;
class KyToolbarListView;
class QTreeWidgetItem;

// The four lists of the customize dialog side by side in one window, filled from the live
// interface as the dialog's pages fill them.
class KyCustomizeTestWindow : public QWidget
{
public:
    KyCustomizeTestWindow();

    // Each list cleared and filled again.
    void fill();
    void fillActions();
    void fillMenus();
    void fillToolbars();
    void fillActivities();

    KyActionListView* actions = nullptr;
    KyMenuListView* menus = nullptr;
    KyToolbarListView* toolbars = nullptr;
    KyActivityListView* activities = nullptr;

private:
    QTreeWidgetItem* group(const QString& name);
};
