/*
 * Starts a render of the current scene through the application's render manager, by default with
 * Ctrl+R.
 */
#include "actions/kyrenderaction.h"

#include "base/kyapp.h"
#include "render/kyrendermgr.h"

KyRenderAction::KyRenderAction()
    : KyInternalAction(tr("Render"), tr("Render the current Scene"))
{
    updateAccelTips();
}

KyRenderAction::~KyRenderAction() = default;

QString KyRenderAction::getActionGroup() const
{
    return tr("Render");
}

QKeySequence KyRenderAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+R"), QKeySequence::PortableText);
}

void KyRenderAction::executeAction()
{
    // The null argument means that no options are supplied here, so the manager uses its own.
    if (KyRenderMgr* renders = kyApp ? kyApp->getRenderMgr() : nullptr)
        renders->doRender(nullptr);
}
