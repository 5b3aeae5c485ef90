/*
 * Keeps a small handle in one corner of a 3D view and the view's two floating bars in step with
 * it. Two flags decide what shows: the handle needs the view undocked, the bars need it undocked
 * and the handle not minimized, with hideAll() and showAll() bracketing a temporary hiding.
 * Changes of corner, size or style end in place(), which reads the view's current size and then
 * has the bars place themselves. An event filter reports the view's resizes, and signals report
 * camera and docking changes.
 */
#include "opengl/ky3dviewportanchor.h"

#include "elements/kycamera.h"
#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportnavbar.h"
#include "opengl/ky3dviewportviewbar.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

struct Ky3DViewportAnchor::Private
{
    Ky3DViewport* view3D = nullptr;
    QPixmap icon;
    Ky3DViewportNavBar* navBar = nullptr;
    Ky3DViewportViewBar* viewBar = nullptr;
    int location = Ky3DViewport::AnchorTopLeft;
    bool minimized = false;
    // The controls start docked here so that the view's first state, undocked, shows them.
    bool docked = true;
};

Ky3DViewportAnchor::Ky3DViewportAnchor(Ky3DViewport* view, const QString& name)
    : QWidget(view), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->view3D = view;
    hide();
    d->navBar = new Ky3DViewportNavBar(view);
    d->viewBar = new Ky3DViewportViewBar(view);
    d->navBar->hide();
    d->viewBar->hide();
    view->installEventFilter(this);
    connect(view, &Ky3DViewport::activeCameraChanged, this, &Ky3DViewportAnchor::updateCamera);
    connect(view, &Ky3DViewport::toolBarDocked, this, &Ky3DViewportAnchor::updateVisibility);
    takeIcon();
    // A docked view matches the initial flag, so this returns at once and everything stays hidden;
    // an undocked one differs from it and shows the handle and the bars.
    updateVisibility(view->isToolBarDocked());
    place();
}

Ky3DViewportAnchor::~Ky3DViewportAnchor() = default;

// Right and bottom corners measure back from the far edge: in a view 800 wide, a margin of 4 and a
// side of 20 give x = 800 - 4 - 20 = 776, against 4 on the left. Minimized, the margin is 0 and
// the handle sits flush in the corner. The bars use their own stored location, not this geometry.
void Ky3DViewportAnchor::place()
{
    const int W = d->view3D->width();
    const int H = d->view3D->height();
    const int m = d->minimized ? 0 : KyStyle::metric(KyStyle::ViewPaletteMargin, this);
    const int side = KyStyle::metric(d->minimized ? KyStyle::ViewPaletteMinExtent : KyStyle::ViewPaletteExtent, this);
    const bool right = d->location == Ky3DViewport::AnchorTopRight || d->location == Ky3DViewport::AnchorBottomRight;
    const bool bottom = d->location == Ky3DViewport::AnchorBottomLeft || d->location == Ky3DViewport::AnchorBottomRight;
    setGeometry(right ? W - m - side : m, bottom ? H - m - side : m, side, side);
    d->navBar->place();
    d->viewBar->place();
}

void Ky3DViewportAnchor::showBars(bool onOff)
{
    d->navBar->setVisible(onOff);
    d->viewBar->setVisible(onOff);
}

// Falls back to the style's camera pixmap when the view has no camera. The result is cached, so a
// change of camera or style has to call this again before update().
void Ky3DViewportAnchor::takeIcon()
{
    KyCamera* camera = d->view3D->getCamera();
    d->icon = camera ? camera->getIcon()
                     : style()->standardIcon(QStyle::StandardPixmap(KyStyle::CameraPixmap)).pixmap(16, 16);
}

void Ky3DViewportAnchor::showNavigationBar(bool onOff)
{
    if (onOff)
        d->navBar->expand(false);
    else
        d->navBar->collapse(false);
}

void Ky3DViewportAnchor::showViewportBar(bool onOff)
{
    if (onOff)
        d->viewBar->expand(false);
    else
        d->viewBar->collapse(false);
}

bool Ky3DViewportAnchor::isNavigationBarShown() const
{
    return !d->navBar->isCollapsed();
}

bool Ky3DViewportAnchor::isViewportBarShown() const
{
    return !d->viewBar->isCollapsed();
}

Ky3DViewportToolBar* Ky3DViewportAnchor::getNavigationBar() const
{
    return d->navBar;
}

Ky3DViewportToolBar* Ky3DViewportAnchor::getViewportBar() const
{
    return d->viewBar;
}

bool Ky3DViewportAnchor::isMinimized() const
{
    return d->minimized;
}

int Ky3DViewportAnchor::getLocation() const
{
    return d->location;
}

// Ignores the current location and anything outside 0 to 3. The bars keep their own copy of the
// location and take their growth direction from it, so place() alone would leave them at the old
// corner.
void Ky3DViewportAnchor::setLocation(int location)
{
    if (location == d->location || location < Ky3DViewport::AnchorTopLeft || location > Ky3DViewport::AnchorBottomRight)
        return;
    d->location = location;
    d->navBar->setLocation(location);
    d->viewBar->setLocation(location);
    place();
}

void Ky3DViewportAnchor::moveTopLeft()
{
    setLocation(Ky3DViewport::AnchorTopLeft);
}

void Ky3DViewportAnchor::moveTopRight()
{
    setLocation(Ky3DViewport::AnchorTopRight);
}

void Ky3DViewportAnchor::moveBottomLeft()
{
    setLocation(Ky3DViewport::AnchorBottomLeft);
}

void Ky3DViewportAnchor::moveBottomRight()
{
    setLocation(Ky3DViewport::AnchorBottomRight);
}

// Leaves both flags alone, since showAll() works out from them what to bring back.
void Ky3DViewportAnchor::hideAll()
{
    hide();
    showBars(false);
}

void Ky3DViewportAnchor::showAll()
{
    if (d->docked)
        return;
    show();
    // A minimized anchor keeps its bars hidden after a capture too.
    showBars(!d->minimized);
}

void Ky3DViewportAnchor::minimize()
{
    if (d->minimized)
        return;
    d->minimized = true;
    showBars(false);
    place();
    update();
}

void Ky3DViewportAnchor::restore()
{
    if (!d->minimized)
        return;
    d->minimized = false;
    // While docked the bars stay hidden; the cleared flag lets updateVisibility() show them at the
    // next undocking.
    if (!d->docked)
        showBars(true);
    place();
    update();
}

void Ky3DViewportAnchor::updateCamera(KyCamera*)
{
    takeIcon();
    update();
}

void Ky3DViewportAnchor::updateVisibility(bool docked)
{
    if (docked == d->docked)
        return;
    d->docked = docked;
    setVisible(!docked);
    showBars(!docked && !d->minimized);
}

void Ky3DViewportAnchor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (d->minimized) {
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ViewPaletteMin), &option, &painter, this);
        return;
    }
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    if (!d->icon.isNull())
        painter.drawPixmap((width() - d->icon.width()) / 2, (height() - d->icon.height()) / 2, d->icon);
}

// Returning without calling the base class leaves the event accepted, so a left press does not
// travel on to the view behind the handle.
void Ky3DViewportAnchor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    QMenu menu(this);
    struct Corner
    {
        const char* text;
        void (Ky3DViewportAnchor::*move)();
    };
    // The order has to follow the location numbers 0 to 3, because the loop checks the entry whose
    // index equals the location.
    const Corner corners[] = {{"Top Left", &Ky3DViewportAnchor::moveTopLeft},
                              {"Top Right", &Ky3DViewportAnchor::moveTopRight},
                              {"Bottom Left", &Ky3DViewportAnchor::moveBottomLeft},
                              {"Bottom Right", &Ky3DViewportAnchor::moveBottomRight}};
    for (int i = 0; i < 4; ++i) {
        QAction* action = menu.addAction(QString::fromLatin1(corners[i].text), this, corners[i].move);
        action->setCheckable(true);
        action->setChecked(d->location == i);
    }
    menu.addSeparator();
    if (d->minimized)
        menu.addAction(QStringLiteral("Restore"), this, &Ky3DViewportAnchor::restore);
    else
        menu.addAction(QStringLiteral("Minimize"), this, &Ky3DViewportAnchor::minimize);
    menu.exec(event->globalPosition().toPoint());
}

void Ky3DViewportAnchor::mouseDoubleClickEvent(QMouseEvent*)
{
    if (d->minimized)
        restore();
    else
        minimize();
}

bool Ky3DViewportAnchor::eventFilter(QObject* watched, QEvent* event)
{
    // The view already has its new size when this event arrives. The base call returns false, so
    // the view still handles the resize itself.
    if (watched == d->view3D && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void Ky3DViewportAnchor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The extents, the margin and the fallback icon all come from the style, so each is fetched
    // anew.
    if (event->type() == QEvent::StyleChange) {
        takeIcon();
        place();
        update();
    }
}
