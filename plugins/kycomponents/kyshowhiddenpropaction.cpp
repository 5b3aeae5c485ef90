#include "kyshowhiddenpropaction.h"

#include "kypropertiespane.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QPointer>

namespace {

// One pane for the whole process once found; a guarded pointer, so a pane that goes away is
// looked up again rather than called after it is freed.
QPointer<KyPropertiesPane> kyParametersPane;

} // namespace

KyShowHiddenPropAction::KyShowHiddenPropAction()
    : KyAction(tr("Show Hidden Properties"), tr("Toggle the display of hidden properties in the Parameters tab"))
{
    setCheckable(true);
    setCaptionToolTip(QString());
}

KyShowHiddenPropAction::~KyShowHiddenPropAction() = default;

QString KyShowHiddenPropAction::getActionGroup() const
{
    return tr("Parameters");
}

KyPropertiesPane* KyShowHiddenPropAction::findPane(const char* step)
{
    if (!kyParametersPane) {
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
        kyParametersPane = panes ? qobject_cast<KyPropertiesPane*>(panes->findPane("KyPropertiesPane")) : nullptr;
    }
    if (!kyParametersPane)
        qWarning("No KyPropertiesPane instance could be found in KyShowHiddenPropAction::%s()", step);
    return kyParametersPane;
}

void KyShowHiddenPropAction::init()
{
    if (KyPropertiesPane* pane = findPane("init")) {
        connect(pane, &KyPropertiesPane::showingHiddenChanged, this, &QAction::setChecked, Qt::UniqueConnection);
        setChecked(pane->showingHidden());
    }
    KyAction::init();
}

void KyShowHiddenPropAction::executeAction()
{
    if (KyPropertiesPane* pane = findPane("executeAction")) {
        pane->toggleShowHidden();
        // The trigger has flipped the check mark already; the pane's flag is what it shows.
        setChecked(pane->showingHidden());
    }
}

void KyShowHiddenPropAction::setAccel(const QKeySequence& key)
{
    KyAction::setAccel(key);
    setCaptionToolTip(QString());
}
