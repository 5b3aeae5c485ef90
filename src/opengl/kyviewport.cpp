#include "opengl/kyviewport.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

struct KyViewport::Private
{
    KyViewportMgr* manager = nullptr;
    Ky3DViewport* view3D = nullptr;
    // Another view in the 3D view's place, or null.
    QPointer<KyView> other;
    QVBoxLayout* layout = nullptr;
};

KyViewport::KyViewport(KyViewportMgr* mgr, const QString& name) : QFrame(mgr), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->manager = mgr;
    d->view3D = new Ky3DViewport(this);
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->addWidget(d->view3D);
}

KyViewport::~KyViewport() = default;

Ky3DViewport* KyViewport::get3DViewport() const
{
    return d->view3D;
}

void KyViewport::setView(KyView* view)
{
    if (view == d->view3D)
        view = nullptr;
    if (view == d->other)
        return;
    if (d->other) {
        d->layout->removeWidget(d->other);
        d->other->hide();
        // The old view may be the one whose event handler asked for the change.
        d->other->deleteLater();
    }
    d->other = view;
    if (view) {
        view->setParent(this);
        d->layout->addWidget(view);
        d->view3D->hide();
        view->show();
    } else {
        d->view3D->show();
    }
}

KyViewportMgr* KyViewport::getManager() const
{
    return d->manager;
}
