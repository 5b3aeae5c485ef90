/*
 * Renders the viewport's aspect frame to an image and shows the same data live in a view laid over
 * that viewport. Each frame runs beginFrame(), passData() for the data, then finishFrame(), and
 * the base handler gets every call as well. The live view is made at the first data of a frame.
 */
#include "render/ky3dviewrenderhandler.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "render/kyrenderview.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace {

QRect kyAspectFrame(KyViewport* viewport)
{
    // Without a 3D viewport the rectangle is empty, which gives the base an empty size.
    Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
    return view ? view->getAspectFrameRect() : QRect();
}

} // namespace

struct Ky3DViewRenderHandler::Private
{
    QPointer<KyViewport> viewport;
    // Guarded pointers, as the viewport or the view can be deleted while a frame renders.
    QPointer<KyRenderView> renderView;
    // A render view was made for this frame: one that went away is not made again.
    bool viewMade = false;
    int originX = 0;
    int originY = 0;
};

Ky3DViewRenderHandler::Ky3DViewRenderHandler(KyViewport* viewport, int startTime, const QString& filename)
    : KyImageRenderHandler(kyAspectFrame(viewport).size(), startTime, filename)
    , d(std::make_unique<Private>())
{
    const QRect frame = kyAspectFrame(viewport);
    d->viewport = viewport;
    d->originX = frame.left();
    d->originY = frame.top();
}

Ky3DViewRenderHandler::~Ky3DViewRenderHandler() = default;

void Ky3DViewRenderHandler::beginFrame(int frame)
{
    d->renderView = nullptr;
    d->viewMade = false;
    if (d->viewport) {
        d->viewport->setView(nullptr);
        // Pending events run here, so the old view's removal can show before the frame starts.
        QCoreApplication::processEvents();
    }
    KyImageRenderHandler::beginFrame(frame);
}

void Ky3DViewRenderHandler::passData(const KyRenderData& data)
{
    KyImageRenderHandler::passData(data);
    if (!d->viewMade && d->viewport) {
        d->viewMade = true;
        d->renderView = new KyRenderView(d->viewport, d->originX, d->originY);
        d->viewport->setView(d->renderView);
        // The view missed the start of the frame, so it is begun here before its first data.
        d->renderView->beginFrame();
    }
    if (d->renderView)
        d->renderView->passData(data);
}

void Ky3DViewRenderHandler::finishFrame()
{
    KyImageRenderHandler::finishFrame();
    if (d->renderView)
        d->renderView->finishFrame();
    // The view stays in the viewport until it is clicked away or the next render replaces it.
    d->renderView = nullptr;
}
