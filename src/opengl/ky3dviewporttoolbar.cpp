#include "opengl/ky3dviewporttoolbar.h"

#include "opengl/ky3dviewport.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>

#include <new>

namespace {

bool kyIsRight(int location)
{
    return location == Ky3DViewport::AnchorTopRight || location == Ky3DViewport::AnchorBottomRight;
}

bool kyIsBottom(int location)
{
    return location == Ky3DViewport::AnchorBottomLeft || location == Ky3DViewport::AnchorBottomRight;
}

// The collapsible bar's directions: 0 left to right, 1 right to left, 2 top to bottom, 3 bottom
// to top. A bar grows away from the anchor's corner.
int kyDirectionAt(bool vertical, int location)
{
    if (vertical)
        return kyIsBottom(location) ? 3 : 2;
    return kyIsRight(location) ? 1 : 0;
}

} // namespace

struct Ky3DViewportToolBar::Private
{
    bool vertical = false;
    int location = Ky3DViewport::AnchorTopLeft;
    Ky3DViewport* view3D = nullptr;
};

Ky3DViewportToolBar::Ky3DViewportToolBar(Ky3DViewport* view, bool vertical, const char* name)
    : KyCollapsibleToolBar(view, vertical ? 2 : 0, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->vertical = vertical;
    d->view3D = view;
}

Ky3DViewportToolBar::~Ky3DViewportToolBar() = default;

bool Ky3DViewportToolBar::isVertical() const
{
    return d->vertical;
}

Ky3DViewport* Ky3DViewportToolBar::getView() const
{
    return d->view3D;
}

void Ky3DViewportToolBar::setLocation(int location)
{
    d->location = location;
    setDirection(kyDirectionAt(d->vertical, location));
    place();
}

int Ky3DViewportToolBar::getLocation() const
{
    return d->location;
}

void Ky3DViewportToolBar::place()
{
    if (!d->view3D)
        return;
    const int W = d->view3D->width();
    const int H = d->view3D->height();
    const int h = KyStyle::metric(KyStyle::ViewPaletteExtent, this);
    const int m = KyStyle::metric(KyStyle::ViewPaletteMargin, this);
    const bool right = kyIsRight(d->location);
    const bool bottom = kyIsBottom(d->location);
    // The view bar starts beside the anchor along the top or bottom edge, the navigation bar
    // below or above it along the left or right edge.
    QPoint anchor;
    if (d->vertical)
        anchor = QPoint(right ? W - m - h : m, bottom ? H - m - h : m + h);
    else
        anchor = QPoint(right ? W - m - h : m + h, bottom ? H - m - h : m);
    // The anchor point alone does not move a bar whose direction just turned.
    if (anchor == getAnchorPos())
        updatePosition();
    else
        setAnchorPos(anchor);
}

void Ky3DViewportToolBar::applySizes()
{
    const int h = KyStyle::metric(KyStyle::ViewPaletteExtent, this);
    if (d->vertical)
        setFixedWidth(h);
    else
        setFixedHeight(h);
}

void Ky3DViewportToolBar::changeEvent(QEvent* event)
{
    KyCollapsibleToolBar::changeEvent(event);
    if (event->type() == QEvent::StyleChange && d) {
        applySizes();
        updateExtent();
        place();
    }
}
