#include "fileio/kymultimediamgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"

struct KyMultiMediaMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
};

KyMultiMediaMgr::KyMultiMediaMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

KyMultiMediaMgr::~KyMultiMediaMgr() = default;

void KyMultiMediaMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyMultiMediaMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyMultiMediaMgr::getClasses()
{
    return KyTClassList<KyMultiMediaMgr>::list();
}
