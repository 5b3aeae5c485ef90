/*
 * Finds a pane by class name through the main window's pane manager and keeps it in the caller's
 * guarded pointer.
 */
#include "actions/kyfindpane.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

KyPane* kyFindPane(QPointer<KyPane>& remembered, const char* paneClass, const QObject* action, const char* step)
{
    // A QPointer turns null when its pane is destroyed, so a deleted pane leads to a new lookup.
    if (!remembered) {
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
        remembered = panes ? panes->findPane(paneClass) : nullptr;
    }
    if (!remembered)
        qWarning("No %s instance found in %s::%s()", paneClass, action->metaObject()->className(), step);
    return remembered;
}
