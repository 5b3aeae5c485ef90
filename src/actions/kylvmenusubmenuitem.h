#pragma once

#include "actions/kylvmenuitem.h"

// A sub-menu in the menu list, renamable: applying inserts a new menu of the row's current label
// into the current menu and fills it from the rows below. A sub-menu of the panes fills itself
// with the pane commands, so it comes back as one rather than as a menu of its rows.
class KYCORE_EXPORT KyLVMenuSubmenuItem : public KyLVMenuItem
{
public:
    KyLVMenuSubmenuItem(const QString& label, QTreeWidgetItem* parent);
    ~KyLVMenuSubmenuItem() override;

    // Whether the row stands for a menu of the pane commands.
    bool isPaneMenu() const;
    void setPaneMenu(bool paneMenu);

    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
