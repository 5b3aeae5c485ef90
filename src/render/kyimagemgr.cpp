#include "render/kyimagemgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"

struct KyImageMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
};

KyImageMgr::KyImageMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

KyImageMgr::~KyImageMgr() = default;

void KyImageMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyImageMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyImageMgr::getClasses()
{
    return KyTClassList<KyImageMgr>::list();
}
