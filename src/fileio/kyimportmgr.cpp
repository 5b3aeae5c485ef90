#include "fileio/kyimportmgr.h"

#include "base/kyappsettingsmgr.h"
#include "base/kytclasslist.h"

struct KyImportMgr::Private
{
    KyAppSettingsMgr* settings = nullptr;
};

KyImportMgr::KyImportMgr(KyAppSettingsMgr* settings) : d(std::make_unique<Private>())
{
    d->settings = settings;
}

KyImportMgr::~KyImportMgr() = default;

void KyImportMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyImportMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyImportMgr::getClasses()
{
    return KyTClassList<KyImportMgr>::list();
}
