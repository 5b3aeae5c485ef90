#include "render/kyrendermgr.h"

#include "base/kytclasslist.h"
#include "render/kyrenderer.h"
#include "render/kyrenderoptions.h"

struct KyRenderMgr::Private
{
    KyRenderOptions* options = nullptr;
    QPointer<KyRenderer> active;
};

KyRenderMgr::KyRenderMgr() : d(std::make_unique<Private>())
{
    d->options = new KyRenderOptions(this);
    // Only the application's options write a chosen file name at once: the copies that the
    // render settings edit hand theirs over through copyFrom when they are accepted.
    d->options->setStoresFilenames(true);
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

KyRenderer* KyRenderMgr::getActiveRenderer() const
{
    return d->active;
}

void KyRenderMgr::setActiveRenderer(KyRenderer* renderer)
{
    if (renderer == d->active)
        return;
    if (!renderer) {
        qWarning("NULL pointer passed to KyRenderMgr::setActiveRenderer()");
        return;
    }
    d->active = renderer;
    emit activeRendererChanged(renderer);
}
