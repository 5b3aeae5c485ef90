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

KyViewRenderHandler::~KyViewRenderHandler() = default;

void KyViewRenderHandler::beginFrame(int frame)
{
    KyImageRenderHandler::beginFrame(frame);
    if (d->showAtBegin && d->window)
        d->window->show();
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
        d->window->show();
}
