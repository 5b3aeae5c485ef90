#pragma once

#include "actions/kylvcustomitem.h"

class KyPaneLayout;

// The "Toolbars" row of a layout's row: one row below it per toolbar of the main window, saying
// whether the layout shows it. It applies only its children.
class KYCORE_EXPORT KyLVActivityToolbarListItem : public KyLVCustomItem
{
public:
    KyLVActivityToolbarListItem(const KyPaneLayout* layout, QTreeWidgetItem* parent);
    ~KyLVActivityToolbarListItem() override;

    void apply() override;
};
