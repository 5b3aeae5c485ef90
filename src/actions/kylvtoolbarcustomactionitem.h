#pragma once

#include "actions/kylvmenuitem.h"

// A custom action in the toolbar list, named by the name of the custom action: applying appends it to the current toolbar, also when
// the action manager does not know the name (the toolbar then shows nothing for it).
class KYCORE_EXPORT KyLVToolbarCustomActionItem : public KyLVMenuItem
{
public:
    KyLVToolbarCustomActionItem(const QString& name, QTreeWidgetItem* parent);
    ~KyLVToolbarCustomActionItem() override;

    QString getCustomActionName() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
