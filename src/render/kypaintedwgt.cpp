/*
 * Collects arriving render rectangles in one image and paints the widget from it, pixel for pixel
 * at the same coordinates.
 */
#include "render/kypaintedwgt.h"

#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

struct KyPaintedWgt::Private
{
    QImage image;
};

KyPaintedWgt::KyPaintedWgt(QWidget* parent, KyRenderHandler* handler)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    // Without a handler, or with an empty size, the image is still one pixel each way, never null.
    const QSize size = handler ? handler->getSize() : QSize();
    d->image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Black until the first rectangles arrive, rather than whatever the memory held.
    d->image.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KyPaintedWgt::~KyPaintedWgt() = default;

void KyPaintedWgt::passData(const KyRenderData& data)
{
    data.copyToImage(d->image, 0, 0);
    // Only schedules a repaint of the changed rectangle; paintEvent does the drawing later.
    update(QRect(data.getX(), data.getY(), data.getWidth(), data.getHeight()));
}

void KyPaintedWgt::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), d->image, event->rect());
}
