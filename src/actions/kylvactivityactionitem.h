#pragma once

#include "actions/kylvcustomitem.h"

// An action on the activity bar, named by its class, under a layout's "Actions" row: applying appends the entry to the layout whose row is
// applying, and outside one adds nothing.
class KYCORE_EXPORT KyLVActivityActionItem : public KyLVCustomItem
{
public:
    KyLVActivityActionItem(const QString& className, QTreeWidgetItem* parent);
    ~KyLVActivityActionItem() override;

    QString getActionName() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
