#include "render/kyrendermgr.h"

#include "base/kytclasslist.h"
#include "render/kyrenderoptions.h"

struct KyRenderMgr::Private
{
    KyRenderOptions* options = nullptr;
};

KyRenderMgr::KyRenderMgr() : d(std::make_unique<Private>())
{
    d->options = new KyRenderOptions(this);
}

KyRenderMgr::~KyRenderMgr() = default;

void KyRenderMgr::addClass(const KyClassFactory* factory)
{
    KyTClassList<KyRenderMgr>::add(factory);
}

const QList<const KyClassFactory*>& KyRenderMgr::getClasses()
{
    return KyTClassList<KyRenderMgr>::list();
}

KyRenderOptions* KyRenderMgr::getRenderOptions() const
{
    return d->options;
}
