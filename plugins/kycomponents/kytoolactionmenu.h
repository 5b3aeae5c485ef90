#pragma once

#include "interface/kypaneactionmenu.h"

class KyToolPane;

// The tool pane's options menu: the active tool's options, then "Close", which hides the pane.
// Made anew at every tool switch, so the user's changes to a tool's menu show in the pane.
class KyToolActionMenu : public KyPaneActionMenu
{
    Q_OBJECT
public:
    explicit KyToolActionMenu(KyToolPane* pane);
    KyToolActionMenu(KyToolPane* pane, const KyActionMenu& menu);
    ~KyToolActionMenu() override;
};
