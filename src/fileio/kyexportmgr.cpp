#include "fileio/kyexportmgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"

struct KyExportMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
};

KyExportMgr::KyExportMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

KyExportMgr::~KyExportMgr() = default;

void KyExportMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyExportMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyExportMgr::getClasses()
{
    return KyTClassList<KyExportMgr>::list();
}
