/*
 * Passes the command on to the application's image manager, which decides what to reload.
 */
#include "actions/kyrefreshimagesaction.h"

#include "base/kyapp.h"
#include "render/kyimagemgr.h"

KyRefreshImagesAction::KyRefreshImagesAction()
    : KyInternalAction(tr("Refresh Images"), tr("Check for updates to image maps and reload them as necessary"))
{
    updateAccelTips();
}

KyRefreshImagesAction::~KyRefreshImagesAction() = default;

QString KyRefreshImagesAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyRefreshImagesAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+I"), QKeySequence::PortableText);
}

void KyRefreshImagesAction::executeAction()
{
    // Both kyApp and the manager it returns can be null, and the command then does nothing.
    if (KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr)
        images->refresh();
}
