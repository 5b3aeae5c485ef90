/*
 * Keeps a check mark in step with the image manager, which owns the state: the constructor reads
 * it once, then follows autoRefreshChanged.
 */
#include "actions/kyautorefreshimagesaction.h"

#include "base/kyapp.h"
#include "render/kyimagemgr.h"

KyAutoRefreshImagesAction::KyAutoRefreshImagesAction()
    : KyInternalAction(tr("Automatically Refresh Images"), tr("Toggles automatically checking for updates to image maps"))
{
    setCheckable(true);
    if (KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr) {
        setChecked(images->isAutoRefreshOn());
        connect(images, &KyImageMgr::autoRefreshChanged, this, &QAction::setChecked);
    }
    updateAccelTips();
}

KyAutoRefreshImagesAction::~KyAutoRefreshImagesAction() = default;

QString KyAutoRefreshImagesAction::getActionGroup() const
{
    return tr("Edit");
}

// Flips the manager's own state rather than passing on the check mark, so the signal is what
// brings the mark in line.
void KyAutoRefreshImagesAction::executeAction()
{
    if (KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr)
        images->toggleAutoRefresh();
}
