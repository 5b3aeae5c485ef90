#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <QtGui/QKeySequence>

#include <memory>

class KyActionListView;
class QTreeWidget;
class QTreeWidgetItem;

// The customize dialog's list of every action by group, with its key and icon, and of the custom
// actions under "Custom". Keys and icons stay in the rows until the page is applied; creating and
// deleting a custom action changes the action manager at once, which the dialog's Cancel undoes.
class KYCORE_EXPORT KyActionsFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    KyActionsFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyActionsFrame() override;

    KyActionListView* getListView() const;
    // The first top-level row of that name; made at the top of the list when there is none. Not a
    // slot: a script can do nothing with a row.
    QTreeWidgetItem* getGroup(const QString& groupName);

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void createCustom();
    void contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int col);
    void edit(QTreeWidgetItem* item);
    void removeCustomItem(QTreeWidgetItem* item);
    void removeCustomItem(QTreeWidget* list, QTreeWidgetItem* item);
    void changeShortcut(QTreeWidgetItem* item);
    void removeShortcutRecurse(QTreeWidgetItem* item, const QKeySequence& accel);
    void changeIcon(QTreeWidgetItem* item);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
