#pragma once

#include "actions/kylvmenuitem.h"

// A toolbar of the main window in the toolbar list, renamable. Applying makes (or finds) the
// toolbar of the row's current label and rebuilds it from the rows below; toolbar rows move only
// among the top-level rows.
class KYCORE_EXPORT KyLVBarItem : public KyLVMenuItem
{
public:
    KyLVBarItem(QTreeWidget* view, const QString& name);
    ~KyLVBarItem() override;

    // The name the row was made with.
    QString getName() const;
    void apply() override;
    // Just after the toolbar above the target; first when the target is the list's first row.
    // Only toolbar rows and toolbar action and custom-action rows take it.
    void placeBefore(KyLVCustomItem* target) override;
    // Just after the target's toolbar.
    void placeAfter(KyLVCustomItem* target) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
