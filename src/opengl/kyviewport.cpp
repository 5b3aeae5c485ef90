/*
 * Frames one 3D view under a tool bar, and can put an alternative view in its place without
 * destroying it. setView() does the exchange and announces it through viewChanged(). The border
 * follows the style's metric, and the contents margins keep the children clear of it. A press on
 * the frame makes it the manager's active one, and the manager's signal then has every frame
 * repaint its outline.
 */
#include "opengl/kyviewport.h"

#include "base/kyapp.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyview.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewporttoolbar.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

struct KyViewport::Private
{
    KyViewportMgr* manager = nullptr;
    Ky3DViewport* view3D = nullptr;
    KyViewportToolBar* toolBar = nullptr;
    // Another view in the 3D view's place, or null.
    QPointer<KyView> other;
    QVBoxLayout* layout = nullptr;
};

KyViewport::KyViewport(KyViewportMgr* mgr, const QString& name) : QFrame(mgr), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->manager = mgr;
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->view3D = new Ky3DViewport(this);
    // A missing share context only changes the message; the frame is built either way.
    const QString text = KyOpenGL::getShareContext()
                             ? tr("Successfully created OpenGL viewport for %1.").arg(name)
                             : tr("Unable to create a valid OpenGL viewport for %1!").arg(name);
    if (kyApp)
        kyApp->statusLine(text, true);
    d->view3D->makeCurrent();
    d->toolBar = new KyViewportToolBar(this);
    d->layout->addWidget(d->toolBar);
    d->layout->addWidget(d->view3D);
    applyFrameStyle();
    if (mgr)
        connect(mgr, &KyViewportMgr::activeViewSwitched, this, &KyViewport::updateActiveView);
}

KyViewport::~KyViewport() = default;

void KyViewport::applyFrameStyle()
{
    // A metric below 1 means no border at all, and paintEvent() then draws no outline either.
    const int m = KyStyle::metric(KyStyle::ViewportBorder, this);
    if (m >= 1) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        setLineWidth(m);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    updateInset();
}

void KyViewport::updateInset()
{
    // A style may draw a styled panel thinner than the line width; the views keep clear of the
    // whole outline all the same. The frame's own width is kept in the same margins.
    const int inset = frameStyle() == QFrame::NoFrame ? 0 : qMax(lineWidth(), frameWidth());
    // Changing the margins triggers a resize event, and resizeEvent() calls this method again. On
    // that second pass the margins already match, which ends the exchange.
    if (contentsMargins().left() != inset)
        setContentsMargins(inset, inset, inset, inset);
}

void KyViewport::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        applyFrameStyle();
}

Ky3DViewport* KyViewport::get3DViewport() const
{
    return d->view3D;
}

KyView* KyViewport::getView() const
{
    return d->other;
}

// The frame takes ownership of view. Passing the view already shown, or null while the 3D view is
// shown, does nothing and emits nothing.
void KyViewport::setView(KyView* view)
{
    if (view == d->other)
        return;
    if (d->other) {
        d->layout->removeWidget(d->other);
        d->other->hide();
        // The old view may be the one whose event handler asked for the change.
        d->other->deleteLater();
    }
    d->other = view;
    // The new view is stored before the signal, so a listener that asks getView(), as the camera
    // menu does, gets the new one. The widgets are exchanged only afterwards.
    emit viewChanged(view);
    const bool docked = d->view3D->isToolBarDocked();
    if (view) {
        d->view3D->hide();
        if (docked)
            d->toolBar->hide();
        // Reparenting hides a widget, so show() has to come last; by then the view also knows its
        // 3D view.
        view->setParent(this);
        d->layout->addWidget(view);
        view->setViewport(d->view3D);
        view->show();
    } else {
        d->view3D->show();
        if (docked)
            d->toolBar->show();
    }
}

void KyViewport::changeView(int which)
{
    // An index without a view gives null, which brings the 3D view back.
    setView(KyViewportMgr::getView(which));
}

void KyViewport::closeView()
{
    setView(nullptr);
}

KyViewportMgr* KyViewport::getManager() const
{
    return d->manager;
}

void KyViewport::updateActiveView()
{
    // Each frame is told of every switch, so the one that lost the mark repaints as well as the
    // one that gained it.
    update();
}

void KyViewport::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The outline marks the active frame; an inactive one is outlined in the background, which
    // erases the outline it had while it was active.
    if (frameStyle() == QFrame::NoFrame)
        return;
    QPainter painter(this);
    const bool active = d->manager && d->manager->getActiveViewport() == this;
    painter.setPen(Qt::NoPen);
    painter.setBrush(active ? QColor(Qt::white) : palette().color(QPalette::Window));
    const QRect whole = rect();
    const int m = lineWidth();
    painter.drawRect(QRect(whole.left(), whole.top(), whole.width(), m));
    // QRect::bottom() is the last row inside the rectangle, hence the 1. With a height of 100 and
    // a line width of 3 the strip starts at 99 - 3 + 1 = 97 and covers rows 97 to 99.
    painter.drawRect(QRect(whole.left(), whole.bottom() - m + 1, whole.width(), m));
    painter.drawRect(QRect(whole.left(), whole.top(), m, whole.height()));
    painter.drawRect(QRect(whole.right() - m + 1, whole.top(), m, whole.height()));
}

void KyViewport::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateInset();
}

void KyViewport::mousePressEvent(QMouseEvent* event)
{
    if (d->manager)
        d->manager->setActiveViewport(this);
    QFrame::mousePressEvent(event);
}
