#pragma once

#include "actions/kylvmenuitem.h"

// A sub-menu in the menu list, renamable: applying inserts a new menu of the row's current label
// into the current menu and fills it from the rows below.
class KYCORE_EXPORT KyLVMenuSubmenuItem : public KyLVMenuItem
{
public:
    KyLVMenuSubmenuItem(const QString& label, QTreeWidgetItem* parent);
    ~KyLVMenuSubmenuItem() override;

    void apply() override;
};
