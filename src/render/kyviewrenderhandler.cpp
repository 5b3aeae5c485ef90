#include "render/kyviewrenderhandler.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "render/kyrenderwindow.h"

#include <QtCore/QPointer>

struct KyViewRenderHandler::Private
{
    QPointer<KyRenderWindow> window;
    bool showAtBegin = false;
};

KyViewRenderHandler::KyViewRenderHandler(const QSize& size, int startTime, const QString& filename, bool showAtBegin)
    : KyImageRenderHandler(size, startTime, filename)
    , d(std::make_unique<Private>())
{
    d->showAtBegin = showAtBegin;
    d->window = new KyRenderWindow(kyApp ? kyApp->getInterface() : nullptr, this);
    // A window the user closed waits for its deletion hidden; it is not shown again.
    connect(d->window, &QDialog::finished, this, [this]() { d->window = nullptr; });
}

KyViewRenderHandler::~KyViewRenderHandler()
{
    // The render is over and the renderer's progress has closed; the window manager gave the focus
    // back to the window that had it before, on top of the render.
    if (d->window && d->window->isVisible())
        d->window->showInFront();
}

void KyViewRenderHandler::beginFrame(int frame)
{
    KyImageRenderHandler::beginFrame(frame);
    if (d->showAtBegin && d->window)
        d->window->showInFront();
}

void KyViewRenderHandler::passData(const KyRenderData& data)
{
    KyImageRenderHandler::passData(data);
    if (d->window)
        d->window->passData(data);
}

void KyViewRenderHandler::finishFrame()
{
    KyImageRenderHandler::finishFrame();
    if (!d->showAtBegin && d->window)
        d->window->showInFront();
}
