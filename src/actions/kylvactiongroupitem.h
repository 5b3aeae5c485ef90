#pragma once

#include "actions/kylvcustomitem.h"

// A group of the action list ("File", "Edit" … and "Custom"): it applies nothing of its own,
// only its children.
class KYCORE_EXPORT KyLVActionGroupItem : public KyLVCustomItem
{
public:
    KyLVActionGroupItem(QTreeWidget* view, const QString& groupName);
    ~KyLVActionGroupItem() override;

    void apply() override;
};
