/*
 * Keeps a check mark and the time pane's advanced view in step: init copies the pane's state and
 * follows its signal, while toggleAction passes the user's choice back.
 */
#include "actions/kytimepaneadvancedviewaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kytimepane.h"

KyTimePaneAdvancedViewAction::KyTimePaneAdvancedViewAction()
    : KyInternalAction(tr("Advanced View"), tr("Toggle Advanced View"))
{
    setCheckable(true);
    updateAccelTips();
}

KyTimePaneAdvancedViewAction::~KyTimePaneAdvancedViewAction() = default;

QString KyTimePaneAdvancedViewAction::getActionGroup() const
{
    return tr("Animation");
}

QString KyTimePaneAdvancedViewAction::getDefaultMenuPath() const
{
    return QStringLiteral("KyTimePane::");
}

// Searches afresh on each call and yields null if the application, window, pane manager or pane is
// missing.
KyTimePane* KyTimePaneAdvancedViewAction::findTimePane()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    return panes ? qobject_cast<KyTimePane*>(panes->findPane("KyTimePane")) : nullptr;
}

void KyTimePaneAdvancedViewAction::init()
{
    if (KyTimePane* pane = findTimePane()) {
        setChecked(pane->isAdvancedView());
        connect(pane, &KyTimePane::advancedViewChanged, this, &QAction::setChecked);
    }
}

void KyTimePaneAdvancedViewAction::toggleAction(bool onOff)
{
    // If the pane signals this change, setChecked gets the value the mark already has and does
    // nothing, so the exchange ends there.
    if (KyTimePane* pane = findTimePane())
        pane->setAdvancedView(onOff);
}
