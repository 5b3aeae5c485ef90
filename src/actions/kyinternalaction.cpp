/*
 * Keeps the tips of built-in commands in step with their keys and finds the objects they work on.
 * The lookups build on one another, from kyApp to the main window, the viewport manager and the
 * active viewport; a null at one step becomes a null result.
 */
#include "actions/kyinternalaction.h"

#include "actions/kyacceltips.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

KyInternalAction::KyInternalAction(const QString& text, const QString& description)
    : KyAction(text, description)
{
}

KyInternalAction::~KyInternalAction() = default;

void KyInternalAction::setAccel(const QKeySequence& key)
{
    // The base takes the key first, because the tips show the current one.
    KyAction::setAccel(key);
    updateAccelTips();
}

void KyInternalAction::updateAccelTips()
{
    KyAccelTips::update(this);
}

KyMainWindow* KyInternalAction::getMainWindow()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

KyViewportMgr* KyInternalAction::getViewportMgr()
{
    KyMainWindow* window = getMainWindow();
    return window ? window->getViewportMgr() : nullptr;
}

Ky3DViewport* KyInternalAction::getActive3DViewport()
{
    KyViewportMgr* viewports = getViewportMgr();
    KyViewport* viewport = viewports ? viewports->getActiveViewport() : nullptr;
    return viewport ? viewport->get3DViewport() : nullptr;
}
