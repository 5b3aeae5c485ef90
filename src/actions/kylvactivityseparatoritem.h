#pragma once

#include "actions/kylvcustomitem.h"

// A separator on the activity bar, under a layout's "Actions" row: applying appends one to the
// layout whose row is applying, and outside one adds nothing.
class KYCORE_EXPORT KyLVActivitySeparatorItem : public KyLVCustomItem
{
public:
    explicit KyLVActivitySeparatorItem(QTreeWidgetItem* parent);
    ~KyLVActivitySeparatorItem() override;

    void apply() override;
};
