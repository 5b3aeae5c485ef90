/*
 * Delivers rendered rectangles posted as events to passData, and keeps the background colour and
 * the crop settings that a handler starts with: white, no cropping and a null rectangle.
 */
#include "render/kyrenderhandler.h"

#include "render/kyrenderdataevent.h"

struct KyRenderHandler::Private
{
    bool useCropWindow = false;
    QColor backColor = QColor(255, 255, 255);
    // The null rectangle (0, 0)-(-1, -1).
    QRect cropWindow;
};

KyRenderHandler::KyRenderHandler()
    : d(std::make_unique<Private>())
{
}

KyRenderHandler::~KyRenderHandler() = default;

bool KyRenderHandler::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyRenderDataEvent::Type)) {
        // Qt deletes a posted event after its delivery, so a passData implementation must not hold
        // on to the reference it gets here.
        passData(static_cast<KyRenderDataEvent*>(event)->getData());
        return true;
    }
    return QObject::event(event);
}

void KyRenderHandler::setBackColor(const QColor& color)
{
    d->backColor = color;
}

void KyRenderHandler::setUseCropWindow(bool onOff)
{
    d->useCropWindow = onOff;
}

void KyRenderHandler::setCropWindow(const QRect& window)
{
    d->cropWindow = window;
}

QColor KyRenderHandler::getBackColor() const
{
    return d->backColor;
}

bool KyRenderHandler::getUseCropWindow() const
{
    return d->useCropWindow;
}

QRect KyRenderHandler::getCropWindow() const
{
    return d->cropWindow;
}
