#pragma once

#include "actions/kylvmenuitem.h"

// A custom action in the menu list, named by the name of the custom action: applying appends it to the current menu, also when
// the action manager does not know the name (the menu then shows nothing for it).
class KYCORE_EXPORT KyLVMenuCustomActionItem : public KyLVMenuItem
{
public:
    KyLVMenuCustomActionItem(const QString& name, QTreeWidgetItem* parent);
    ~KyLVMenuCustomActionItem() override;

    QString getCustomActionName() const;
    void apply() override;

private:
    // The menu text of the same-named row under "Custom" in the action list beside this list, so
    // that an edit there not yet applied shows at once; empty when there is none.
    QString customActionListText(const QString& name) const;

    struct Private;
    std::unique_ptr<Private> d;
};
