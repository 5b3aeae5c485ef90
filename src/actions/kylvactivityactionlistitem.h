#pragma once

#include "actions/kylvcustomitem.h"

class KyPaneLayout;

// The "Actions" row of a layout's row: one row below it per entry of the layout's activity bar,
// in the bar's order. It applies only its children.
class KYCORE_EXPORT KyLVActivityActionListItem : public KyLVCustomItem
{
public:
    KyLVActivityActionListItem(const KyPaneLayout* layout, QTreeWidgetItem* parent);
    ~KyLVActivityActionListItem() override;

    void apply() override;
};
