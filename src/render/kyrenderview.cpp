/*
 * Paints a still that starts as a capture of the 3D viewport and is overwritten rectangle by
 * rectangle as render data comes in. passData writes into the image and schedules a repaint, and
 * paintEvent draws from that image. The flag set by beginFrame and cleared by finishFrame keeps a
 * click from leaving the view in between.
 */
#include "render/kyrenderview.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "render/kyrenderdata.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

struct KyRenderView::Private
{
    int originX = 0;
    int originY = 0;
    QImage image;
    bool rendering = false;
};

KyRenderView::KyRenderView(KyViewport* viewport, int x, int y, const char* name)
    : KyView(name ? QString::fromLatin1(name) : QString())
    , d(std::make_unique<Private>())
{
    d->originX = x;
    d->originY = y;
    if (Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr)
        d->image = view->captureImage().convertToFormat(QImage::Format_RGB32);
}

KyRenderView::~KyRenderView() = default;

QString KyRenderView::getDescription() const
{
    return QStringLiteral("Render");
}

QPixmap KyRenderView::getIcon() const
{
    return QPixmap();
}

void KyRenderView::beginFrame()
{
    d->rendering = true;
}

void KyRenderView::finishFrame()
{
    d->rendering = false;
}

void KyRenderView::passData(const KyRenderData& data)
{
    // Painting is only allowed inside the paint event: the rectangle goes into the image and only
    // its part of the widget is asked to be drawn again.
    data.copyToImage(d->image, d->originX, d->originY);
    // Data coordinates count from the render's corner: data at (10, 20) with the origin at (100,
    // 50) repaints from (110, 70).
    update(QRect(data.getX() + d->originX, data.getY() + d->originY, data.getWidth(), data.getHeight()));
}

void KyRenderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), d->image);
}

void KyRenderView::mousePressEvent(QMouseEvent* event)
{
    // Accepted even during a render, so the press does not travel on to the parent widget.
    event->accept();
    if (d->rendering)
        return;
    if (auto* viewport = qobject_cast<KyViewport*>(parentWidget()))
        viewport->setView(nullptr);
    else
        qWarning("KyRenderView instance is not correctly parented!");
}
