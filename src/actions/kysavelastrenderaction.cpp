/*
 * Lets the user save the image of the last render through the render manager, and keeps the
 * command enabled only while that manager reports one.
 */
#include "actions/kysavelastrenderaction.h"

#include "base/kyapp.h"
#include "render/kyrendermgr.h"

KySaveLastRenderAction::KySaveLastRenderAction()
    : KyInternalAction(tr("Save Last &Render..."), tr("Save the Last Render"))
{
    if (KyRenderMgr* renders = kyApp ? kyApp->getRenderMgr() : nullptr) {
        connect(renders, &KyRenderMgr::hasRenderChanged, this, &KySaveLastRenderAction::updateEnabled);
        // A render made before the connection sends no signal here, so the starting state is read
        // directly.
        setEnabled(renders->hasRender());
    }
    updateAccelTips();
}

KySaveLastRenderAction::~KySaveLastRenderAction() = default;

QString KySaveLastRenderAction::getActionGroup() const
{
    return tr("Render");
}

void KySaveLastRenderAction::executeAction()
{
    if (KyRenderMgr* renders = kyApp ? kyApp->getRenderMgr() : nullptr)
        renders->saveLastRender();
}

void KySaveLastRenderAction::updateEnabled(bool state)
{
    setEnabled(state);
}
