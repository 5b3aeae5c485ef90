#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

class KyMenuListView;
class QTreeWidget;
class QTreeWidgetItem;

// The customize dialog's page of the main menu and every pane's option menu, as trees of
// sub-menus, separators and actions. Its rows are pending edits: the live menus are rebuilt from
// them only when the page is applied.
class KYCORE_EXPORT KyMenusFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    KyMenusFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyMenusFrame() override;

    KyMenuListView* getListView() const;
    // Clears the list and fills it from the live interface; nothing without a main window.
    static void fillList(QTreeWidget* list);

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int col);
    // Both act on the list's current row, not on the row the menu was asked for.
    void createSeparator();
    void createSubmenu();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
