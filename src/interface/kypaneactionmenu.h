#pragma once

#include "actions/kyactionmenu.h"

class KyPane;

// The options menu of one pane: the pane's own entries, then "Close", which hides the pane.
class KYCORE_EXPORT KyPaneActionMenu : public KyActionMenu
{
    Q_OBJECT
public:
    explicit KyPaneActionMenu(KyPane* pane);
    // With copies of the other menu's items before "Close".
    KyPaneActionMenu(KyPane* pane, const KyActionMenu& other);
    ~KyPaneActionMenu() override;

    KyPane* getPane() const;

protected:
    void buildMenu(QMenu* popup) override;

private:
    KyPane* m_pane = nullptr;
};
