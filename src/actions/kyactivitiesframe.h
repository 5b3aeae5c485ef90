#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

class KyActivityListView;
class QTreeWidget;
class QTreeWidgetItem;

// The customize dialog's page of the activity bar's layouts: each a tree of its bar entries and
// the toolbars it shows, renamed, added, removed and filled by drag and drop, plus whether the bar
// is shown and loading and saving layout files. Its rows are pending edits until the page is
// applied; a loaded file changes the pane manager at once, which the dialog's Cancel undoes.
class KYCORE_EXPORT KyActivitiesFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    KyActivitiesFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyActivitiesFrame() override;

    KyActivityListView* getListView() const;
    // Clears the list and fills it with the pane manager's layouts; nothing without a main window.
    static void fillList(QTreeWidget* list);

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int col);
    void createActivity();
    void createSeparator(QTreeWidgetItem* item);
    void loadLayout();
    void saveLayout();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
