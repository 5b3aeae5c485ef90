#pragma once

#include "actions/kylvbaseitem.h"

class KyAction;

// A registered action in the action list: applying gives the action the row's key and icon.
class KYCORE_EXPORT KyLVActionItem : public KyLVBaseItem
{
public:
    KyLVActionItem(KyAction* action, QTreeWidgetItem* parent);
    ~KyLVActionItem() override;

    // Null once the action is gone.
    KyAction* getAction() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
