#pragma once

#include "actions/kylvcustomitem.h"

class KyPane;

// A pane's option menu in the menu list: applying clears the option menu and rebuilds it from the
// rows below.
class KYCORE_EXPORT KyLVPaneMenuItem : public KyLVCustomItem
{
public:
    KyLVPaneMenuItem(QTreeWidget* view, KyPane* pane);
    ~KyLVPaneMenuItem() override;

    // Null once the pane is gone.
    KyPane* getPane() const;
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
