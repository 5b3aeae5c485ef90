/*
 * Covers the main window with a still picture of itself. show() takes the picture and places the
 * widget over the window, paintEvent() draws it, and hide() drops it and has the 3D views redraw.
 */
#include "interface/kycurtainwgt.h"

#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

struct KyCurtainWgt::Private
{
    QPointer<KyMainWindow> mainWindow;
    QPixmap picture;
};

KyCurtainWgt::KyCurtainWgt(KyMainWindow* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      d(std::make_unique<Private>())
{
    d->mainWindow = mainWindow;
    setObjectName(QStringLiteral("Curtain"));
    if (mainWindow)
        setWindowTitle(mainWindow->windowTitle());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets the curtain appear without taking the activation from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

KyCurtainWgt::~KyCurtainWgt() = default;

void KyCurtainWgt::show()
{
    if (d->mainWindow) {
        // The pixels on the screen: drawing the widgets again would leave the GL views black.
        if (QScreen* screen = d->mainWindow->screen())
            d->picture = screen->grabWindow(d->mainWindow->winId());
        // Reached without a screen or when the grab gave nothing; the widgets are then rendered
        // after all.
        if (d->picture.isNull())
            d->picture = d->mainWindow->grab();
        setGeometry(d->mainWindow->geometry());
    }
    // Must follow the grab, or the curtain itself could end up in the picture.
    QWidget::show();
    raise();
}

void KyCurtainWgt::hide()
{
    QWidget::hide();
    d->picture = QPixmap();
    KyViewportMgr* views = d->mainWindow ? d->mainWindow->getViewportMgr() : nullptr;
    if (!views)
        return;
    // A slot may have no viewport, or a viewport without a 3D view, so both are tested.
    for (int i = 0; i < 4; ++i) {
        KyViewport* view = views->getViewport(i);
        if (view && view->get3DViewport())
            view->get3DViewport()->update();
    }
}

void KyCurtainWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!d->picture.isNull())
        painter.drawPixmap(0, 0, d->picture);
}
