/*
 * Makes the layout at a fixed index the active one, using the same index for the action's texts.
 */
#include "actions/kyactivityaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

KyActivityAction::KyActivityAction(int index)
    : KyAction(QString(), QString()), m_index(index)
{
    setText(tr("Layout %1").arg(index));
    setDescription(tr("Applies Interface Layout %1").arg(index));
}

KyActivityAction::~KyActivityAction() = default;

void KyActivityAction::executeAction()
{
    // Without an application, main window or pane manager the action does nothing.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr)
        panes->setActiveLayout(m_index);
}
