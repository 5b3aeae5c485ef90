#include "opengl/kyviewport.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtWidgets/QVBoxLayout>

struct KyViewport::Private
{
    KyViewportMgr* manager = nullptr;
    Ky3DViewport* view3D = nullptr;
};

KyViewport::KyViewport(KyViewportMgr* mgr, const QString& name) : QFrame(mgr), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->manager = mgr;
    d->view3D = new Ky3DViewport(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view3D);
}

KyViewport::~KyViewport() = default;

Ky3DViewport* KyViewport::get3DViewport() const
{
    return d->view3D;
}

KyViewportMgr* KyViewport::getManager() const
{
    return d->manager;
}
