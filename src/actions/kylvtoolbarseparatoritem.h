#pragma once

#include "actions/kylvmenuitem.h"

// A separator in the toolbar list: applying appends a separator to the current toolbar.
class KYCORE_EXPORT KyLVToolbarSeparatorItem : public KyLVMenuItem
{
public:
    explicit KyLVToolbarSeparatorItem(QTreeWidgetItem* parent);
    ~KyLVToolbarSeparatorItem() override;

    void apply() override;
};
