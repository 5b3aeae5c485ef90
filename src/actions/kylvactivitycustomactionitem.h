#pragma once

#include "actions/kylvcustomitem.h"

// A custom action on the activity bar, named by its name, under a layout's "Actions" row: applying appends the entry to the layout whose row is
// applying, and outside one adds nothing.
class KYCORE_EXPORT KyLVActivityCustomActionItem : public KyLVCustomItem
{
public:
    KyLVActivityCustomActionItem(const QString& name, QTreeWidgetItem* parent);
    ~KyLVActivityCustomActionItem() override;

    QString getCustomActionName() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
