/*
 * Builds a dialog around a scroll area holding a picture widget of the handler's render size.
 * Incoming data goes straight to the picture, while a resize fits the scroll area to the dialog
 * and decides how the picture is aligned. An accepted close queues the window's deletion, so it
 * must be created on the heap.
 */
#include "render/kyrenderwindow.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "render/kypaintedwgt.h"
#include "render/kyrenderhandler.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QScrollArea>

struct KyRenderWindow::Private
{
    KyPaintedWgt* picture = nullptr;
    QScrollArea* scrollView = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
};

KyRenderWindow::KyRenderWindow(QWidget* parent, KyRenderHandler* handler)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("RenderView"));
    setModal(false);
    setWindowTitle(tr("Render"));
    const QSize size = handler ? handler->getSize() : QSize();
    d->imageWidth = size.width();
    d->imageHeight = size.height();

    d->scrollView = new QScrollArea(this);
    d->scrollView->setFrameShape(QFrame::NoFrame);
    // The picture keeps the render's size; the scroll area only moves it.
    d->scrollView->setWidgetResizable(false);
    d->scrollView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->picture = new KyPaintedWgt(d->scrollView, handler);
    d->picture->setGeometry(0, 0, d->imageWidth, d->imageHeight);
    d->scrollView->setWidget(d->picture);

    // Stands in for the main window's size when there is no application or main window.
    QSize screen(800, 600);
    if (KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr)
        screen = main->size();
    // A side that does not fit is cut to 80 percent of the main window's: a render 1920 wide over
    // a window 1280 wide opens 1024 wide.
    const int w = d->imageWidth <= screen.width() ? d->imageWidth : int(0.8 * screen.width());
    const int h = d->imageHeight <= screen.height() ? d->imageHeight : int(0.8 * screen.height());
    resize(w, h);
}

KyRenderWindow::~KyRenderWindow() = default;

void KyRenderWindow::showInFront()
{
    show();
    raise();
    activateWindow();
}

void KyRenderWindow::passData(const KyRenderData& data)
{
    d->picture->passData(data);
}

KyPaintedWgt* KyRenderWindow::picture() const
{
    return d->picture;
}

QScrollArea* KyRenderWindow::scrollView() const
{
    return d->scrollView;
}

void KyRenderWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    d->scrollView->setGeometry(rect());
    // Measured as if no scroll bars were shown, so a bar that appears or goes does not change the
    // centring.
    const QSize visible = d->scrollView->maximumViewportSize();
    const int x = qMax(0, (visible.width() - d->imageWidth) / 2);
    const int y = qMax(0, (visible.height() - d->imageHeight) / 2);
    // A picture smaller than the window sits in its middle; a larger one scrolls from its corner.
    d->scrollView->setAlignment((x > 0 ? Qt::AlignHCenter : Qt::AlignLeft) | (y > 0 ? Qt::AlignVCenter : Qt::AlignTop));
}

void KyRenderWindow::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // From here the deferred deletion ends the window, not its parent. deleteLater waits for the
    // event loop, so this handler still returns into a live object.
    setParent(nullptr);
    deleteLater();
}
