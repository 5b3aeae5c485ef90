#pragma once

#include "actions/kylvmenuitem.h"

// A separator in the menu list: applying appends a separator to the current menu.
class KYCORE_EXPORT KyLVMenuSeparatorItem : public KyLVMenuItem
{
public:
    explicit KyLVMenuSeparatorItem(QTreeWidgetItem* parent);
    ~KyLVMenuSeparatorItem() override;

    void apply() override;
};
