#include "fileio/kysavefiltermgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"

struct KySaveFilterMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
};

KySaveFilterMgr::KySaveFilterMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

KySaveFilterMgr::~KySaveFilterMgr() = default;

void KySaveFilterMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KySaveFilterMgr>::add(factory);
}

const QList<const KyClassFactory*>& KySaveFilterMgr::getClasses()
{
    return KyTClassList<KySaveFilterMgr>::list();
}
