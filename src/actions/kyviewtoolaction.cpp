/*
 * Keeps a checkable action and one view tool in step. The constructor finds the tool by its class
 * name and connects to it; toggling the action makes the tool active, and the tool's signals set
 * or clear the check mark. Each direction raises the busy flag while it works, so a change does
 * not come back as a new request.
 */
#include "actions/kyviewtoolaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QPointer>

struct KyViewToolAction::Private
{
    // Set while the action itself changes its state, so that the echo of that change is ignored.
    bool busy = false;
    // Turns null by itself when the tool is destroyed; toggleAction() then unchecks the action.
    QPointer<KyViewTool> tool;
};

static KyViewportMgr* kyViewToolActionViewports()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

KyViewToolAction::KyViewToolAction(const char* toolClassName)
    : KyAction(QString(), QString()), d(std::make_unique<Private>())
{
    setCheckable(true);
    KyViewportMgr* viewports = kyViewToolActionViewports();
    if (!viewports)
        return;
    d->tool = viewports->findTool(toolClassName);
    if (!d->tool) {
        qWarning("Tool %s not found in KyViewToolAction::KyViewToolAction()", toolClassName);
        return;
    }
    connect(d->tool.data(), &KyViewTool::activated, this, &KyViewToolAction::toolActivated);
    connect(d->tool.data(), &KyViewTool::deactivated, this, &KyViewToolAction::toolDeactivated);
    // Showing the present state must not count as a request to activate the tool.
    d->busy = true;
    setChecked(viewports->getActiveTool() == d->tool);
    d->busy = false;
    setText(d->tool->getName());
    setDescription(tr("Activate the %1").arg(d->tool->getName()));
}

KyViewToolAction::~KyViewToolAction() = default;

QString KyViewToolAction::getActionGroup() const
{
    return tr("View Tools");
}

QString KyViewToolAction::getDefaultMenuPath() const
{
    return tr("&Tools");
}

QString KyViewToolAction::getDefaultToolBar() const
{
    return tr("Tools");
}

void KyViewToolAction::toggleAction(bool)
{
    if (d->busy)
        return;
    d->busy = true;
    KyViewportMgr* viewports = kyViewToolActionViewports();
    if (d->tool && viewports) {
        viewports->setActiveTool(d->tool);
        // Set whichever way the click went: a click on the active tool's action has just unchecked
        // it, and the tool stays active.
        setChecked(true);
    } else {
        setChecked(false);
    }
    d->busy = false;
}

void KyViewToolAction::toolActivated()
{
    if (d->busy)
        return;
    d->busy = true;
    setChecked(true);
    d->busy = false;
}

void KyViewToolAction::toolDeactivated()
{
    if (d->busy)
        return;
    d->busy = true;
    setChecked(false);
    d->busy = false;
}
