#include "render/kyimagerenderhandler.h"

#include "render/kyrenderdata.h"

#include <QtGui/QImage>

struct KyImageRenderHandler::Private
{
    QSize size;
    int start = 0;
    QString filename;
    QImage image;
    bool written = false;
};

KyImageRenderHandler::KyImageRenderHandler(const QSize& size, int start, const QString& filename)
    : d(std::make_unique<Private>())
{
    d->size = size;
    d->start = start;
    d->filename = filename;
}

KyImageRenderHandler::~KyImageRenderHandler() = default;

void KyImageRenderHandler::beginRender()
{
    d->written = false;
    d->image = QImage(d->size, QImage::Format_RGBA8888);
    d->image.fill(getBackColor());
}

void KyImageRenderHandler::finishRender()
{
    d->written = !d->image.isNull() && d->image.save(d->filename);
}

void KyImageRenderHandler::beginFrame(int)
{
}

void KyImageRenderHandler::finishFrame()
{
}

void KyImageRenderHandler::passData(const KyRenderData& data)
{
    data.copyToImage(d->image, 0, 0);
}

QSize KyImageRenderHandler::getSize() const
{
    return d->size;
}

int KyImageRenderHandler::getStartingTime() const
{
    return d->start;
}

int KyImageRenderHandler::getNumFrames() const
{
    return 1;
}

bool KyImageRenderHandler::wasWritten() const
{
    return d->written;
}
