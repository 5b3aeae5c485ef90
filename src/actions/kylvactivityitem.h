#pragma once

#include "actions/kylvcustomitem.h"

class KyPaneLayout;

// A layout of the activity bar in the activity list, renamable, with its "Actions" row (the bar's
// entries) and its "Toolbars" row (which toolbars the layout shows) below it. Applying gives the
// layout the row's label, refills its entries from the rows below and hands it to the pane
// manager.
class KYCORE_EXPORT KyLVActivityItem : public KyLVCustomItem
{
public:
    // Holds a reference on the layout while the row lives.
    KyLVActivityItem(KyPaneLayout* layout, QTreeWidget* view);
    ~KyLVActivityItem() override;

    KyPaneLayout* getLayout() const;
    void apply() override;

    // The layout whose row is applying; null at any other time.
    static KyPaneLayout* getCurrentLayout();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
