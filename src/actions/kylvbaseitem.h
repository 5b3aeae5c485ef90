#pragma once

#include "actions/kylvcustomitem.h"

#include <QtGui/QKeySequence>

// A row of the action list: an action or a custom action, with the key and the icon file the
// user gives it there, until the list applies.
class KYCORE_EXPORT KyLVBaseItem : public KyLVCustomItem
{
public:
    ~KyLVBaseItem() override;

    // Shown in column 1.
    void setAccel(const QKeySequence& accel);
    QKeySequence getAccel() const;
    // Shown as its image in column 0; a file that cannot be read shows none, and keeps its path.
    void setIconFile(const QString& path);
    QString getIconFile() const;

protected:
    KyLVBaseItem(QTreeWidgetItem* parent, int type);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
