#pragma once

#include "actions/kylvcustomitem.h"

// Whether a layout shows a toolbar, in the "Toolbars" row of the layout's row: the toolbar's name
// and "On" or "Off". Applying switches the toolbar of the name it was made with on or off in the
// layout whose row is applying.
class KYCORE_EXPORT KyLVActivityToolbarItem : public KyLVCustomItem
{
public:
    KyLVActivityToolbarItem(const QString& toolbarName, bool on, QTreeWidgetItem* parent);
    ~KyLVActivityToolbarItem() override;

    QString getToolbarName() const;
    bool isOn() const;
    // Switches the toolbar in the layout, not the row: the row itself stays enabled.
    void setEnabled(bool on);
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
