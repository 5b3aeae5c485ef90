#pragma once

#include "actions/kylvmenuitem.h"

// An action in the toolbar list, named by the class name of the action: applying appends it to the current toolbar, also when
// the action manager does not know the name (the toolbar then shows nothing for it).
class KYCORE_EXPORT KyLVToolbarActionItem : public KyLVMenuItem
{
public:
    KyLVToolbarActionItem(const QString& className, QTreeWidgetItem* parent);
    ~KyLVToolbarActionItem() override;

    QString getActionName() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
