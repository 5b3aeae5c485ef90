#pragma once

#include <QtCore/QString>
#include <QtWidgets/QTreeWidgetItem>

// One row with a check box in a preset filter's check-list. Controller rows check and uncheck
// everything below them and show whether all, none or some of it is checked; every walk over a
// list tells the rows apart by getType().
class KySaveFilterListItem : public QTreeWidgetItem
{
public:
    enum Kind { Plain, Controller };

    // A null text leaves the first column empty.
    KySaveFilterListItem(QTreeWidget* parent, const QString& text, int type = 0xA1001, Kind kind = Controller);
    KySaveFilterListItem(QTreeWidgetItem* parent, const QString& text, int type = 0xA1001, Kind kind = Controller);
    // After the given sibling, so that children keep the order in which they were made.
    KySaveFilterListItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text, int type = 0xA1001,
                         Kind kind = Controller);
    ~KySaveFilterListItem() override;

    int getType() const;
    bool isOn() const;
    void setOn(bool on);

private:
    void init(const QString& text, Kind kind);
};
