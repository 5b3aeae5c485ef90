/*
 * Shows the render dialog through the render manager, the same object that KyRenderAction renders
 * with.
 */
#include "actions/kyrendersettingsaction.h"

#include "base/kyapp.h"
#include "render/kyrendermgr.h"

KyRenderSettingsAction::KyRenderSettingsAction()
    : KyInternalAction(tr("&Render Settings..."), tr("Show the Render Settings Dialog"))
{
    updateAccelTips();
}

KyRenderSettingsAction::~KyRenderSettingsAction() = default;

QString KyRenderSettingsAction::getActionGroup() const
{
    return tr("Render");
}

QKeySequence KyRenderSettingsAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Shift+R"), QKeySequence::PortableText);
}

void KyRenderSettingsAction::executeAction()
{
    // The manager is looked up on each run instead of being stored, and without kyApp or a manager
    // nothing happens.
    if (KyRenderMgr* renders = kyApp ? kyApp->getRenderMgr() : nullptr)
        renders->showRenderDialog();
}
