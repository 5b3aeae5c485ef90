/*
 * Ties the check mark to the main window's flag in both directions: toggleAction() sets the flag,
 * and alwaysOnTopChanged sets the mark. The echo ends there, because QAction::setChecked() emits
 * nothing for an unchanged state.
 */
#include "actions/kyalwaysontopaction.h"

#include "interface/kymainwindow.h"

KyAlwaysOnTopAction::KyAlwaysOnTopAction()
    : KyInternalAction(tr("Always on Top"), tr("Toggles whether the main interface is always on top of other windows"))
{
    setCheckable(true);
    if (KyMainWindow* window = getMainWindow()) {
        setChecked(window->isAlwaysOnTop());
        connect(window, &KyMainWindow::alwaysOnTopChanged, this, &QAction::setChecked);
    }
    updateAccelTips();
}

KyAlwaysOnTopAction::~KyAlwaysOnTopAction() = default;

QString KyAlwaysOnTopAction::getActionGroup() const
{
    return tr("View");
}

void KyAlwaysOnTopAction::toggleAction(bool onOff)
{
    if (KyMainWindow* window = getMainWindow())
        window->setAlwaysOnTop(onOff);
}
