#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

class KyToolbarListView;
class QTreeWidget;
class QTreeWidgetItem;

// The customize dialog's page of the main window's toolbars with their entries. Its rows are
// pending edits: the live toolbars are rebuilt from them only when the page is applied.
class KYCORE_EXPORT KyToolBarsFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    KyToolBarsFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyToolBarsFrame() override;

    KyToolbarListView* getListView() const;
    // Clears the list and fills it from the live interface; nothing without a main window.
    static void fillList(QTreeWidget* list);

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int col);
    // Both act on the list's current row, not on the row the menu was asked for.
    void createSeparator();
    void createToolbar();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
