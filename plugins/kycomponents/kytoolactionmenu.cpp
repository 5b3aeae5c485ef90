/*
 * Passes the pane, and a source menu if given, on to the base class.
 */
#include "kytoolactionmenu.h"

#include "kytoolpane.h"

KyToolActionMenu::KyToolActionMenu(KyToolPane* pane)
    : KyPaneActionMenu(pane)
{
}

KyToolActionMenu::KyToolActionMenu(KyToolPane* pane, const KyActionMenu& menu)
    : KyPaneActionMenu(pane, menu)
{
}

KyToolActionMenu::~KyToolActionMenu() = default;
