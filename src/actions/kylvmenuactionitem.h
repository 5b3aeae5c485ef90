#pragma once

#include "actions/kylvmenuitem.h"

// An action in the menu list, named by the class name of the action: applying appends it to the current menu, also when
// the action manager does not know the name (the menu then shows nothing for it).
class KYCORE_EXPORT KyLVMenuActionItem : public KyLVMenuItem
{
public:
    KyLVMenuActionItem(const QString& className, QTreeWidgetItem* parent);
    ~KyLVMenuActionItem() override;

    QString getActionName() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
