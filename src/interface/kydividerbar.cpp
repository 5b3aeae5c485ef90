/*
 * Paints a slim draggable bar and turns mouse input into two signals, without moving itself. A
 * press on the toggle only arms it, and the release emits toggleBarActivated; a press elsewhere
 * starts a drag, during which the main window's drag window follows the pointer, and the release
 * hides that strip and emits moved. The dragging and togglePressed flags decide which path later
 * moves and the release take. Size limits and cursor follow from orientation and style metrics.
 */
#include "interface/kydividerbar.h"

#include "base/kyapp.h"
#include "interface/kydockdragwindow.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionComplex>

namespace {
// How long a bar may grow along itself.
constexpr int kyDividerMaxLength = 32767;
} // namespace

struct KyDividerBar::Private
{
    Qt::Orientation orientation = Qt::Horizontal;
    KyDividerBar::BarStyle barStyle = KyDividerBar::Normal;
    bool dragging = false;
    bool togglePressed = false;
    bool toggleEnabled = false;
    // Pointer position at the last press or move, in global coordinates, so that each move event
    // yields only the step since the one before.
    QPoint lastGlobal;
};

KyDividerBar::KyDividerBar(QWidget* parent, Qt::Orientation orientation, const char* name, BarStyle style)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QString::fromLatin1(name));
    d->orientation = orientation;
    d->barStyle = style;
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over the toggle.
    setMouseTracking(true);
    applyMetrics();
}

KyDividerBar::~KyDividerBar() = default;

void KyDividerBar::enableToggleBar(bool onOff)
{
    if (d->toggleEnabled == onOff)
        return;
    d->toggleEnabled = onOff;
    // A press still held while the toggle is switched would otherwise emit toggleBarActivated on
    // release.
    d->togglePressed = false;
    update();
}

bool KyDividerBar::toggleEnabled() const
{
    return d->toggleEnabled;
}

KyDividerBar::BarStyle KyDividerBar::barStyle() const
{
    return d->barStyle;
}

Qt::Orientation KyDividerBar::orientation() const
{
    return d->orientation;
}

void KyDividerBar::setOrientation(Qt::Orientation orientation)
{
    if (orientation == d->orientation)
        return;
    d->orientation = orientation;
    const int t = thickness();
    // The minimum size needs no change here: applyMetrics() makes it a square of the thickness,
    // which suits both orientations.
    setMaximumSize(orientation == Qt::Horizontal ? QSize(kyDividerMaxLength, t) : QSize(t, kyDividerMaxLength));
    setShapeCursor();
    update();
}

int KyDividerBar::thickness() const
{
    static const KyStyle::StyleMetric metrics[] = {KyStyle::DividerThickness, KyStyle::DividerThicknessSemi,
                                                   KyStyle::DividerThicknessThin};
    // A value outside the enum falls back to Normal, which keeps the index within the table. The
    // floor of 1 keeps the bar from vanishing when the style reports 0.
    const int which = d->barStyle >= Normal && d->barStyle <= Thin ? d->barStyle : Normal;
    return std::max(1, KyStyle::metric(metrics[which], this));
}

void KyDividerBar::applyMetrics()
{
    const int t = thickness();
    setMinimumSize(t, t);
    // With a thickness of 6, a horizontal bar may be 6 to 32767 wide but is always 6 high.
    setMaximumSize(d->orientation == Qt::Horizontal ? QSize(kyDividerMaxLength, t) : QSize(t, kyDividerMaxLength));
    setShapeCursor();
}

void KyDividerBar::setShapeCursor()
{
    setCursor(d->orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

QRect KyDividerBar::toggleRect() const
{
    if (!d->toggleEnabled)
        return QRect();
    // paintEvent() fills its option with the same orientation state, so the style can place the
    // drawn toggle and this hit area alike.
    QStyleOptionComplex option;
    option.initFrom(this);
    if (d->orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.subControls = QStyle::SubControl(KyStyle::SC_DividerBarToggle);
    return style()->subControlRect(QStyle::ComplexControl(KyStyle::CC_DividerBar), &option,
                                   QStyle::SubControl(KyStyle::SC_DividerBarToggle), this);
}

KyDockDragWindow* KyDividerBar::dragWindow() const
{
    // The nearest main window above the bar wins; the application's interface is the fallback. The
    // result can be null, so callers test it, and the drag then runs without a strip.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<KyMainWindow*>(w))
            return window->getDragWindow();
    }
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getDragWindow() : nullptr;
}

void KyDividerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionComplex option;
    option.initFrom(this);
    if (d->orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    if (d->togglePressed)
        option.state |= QStyle::State_Sunken;
    option.subControls = d->toggleEnabled ? QStyle::SubControl(KyStyle::SC_DividerBarToggle) : QStyle::SC_None;
    style()->drawComplexControl(QStyle::ComplexControl(KyStyle::CC_DividerBar), &option, &painter, this);
}

void KyDividerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (d->toggleEnabled && toggleRect().contains(event->position().toPoint())) {
        d->togglePressed = true;
        update();
        return;
    }
    d->dragging = true;
    d->lastGlobal = event->globalPosition().toPoint();
    if (KyDockDragWindow* drag = dragWindow()) {
        drag->setBackgroundColor(Qt::white);
        // The strip starts exactly over the bar, so the relative moves that follow keep it
        // aligned.
        drag->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        drag->show();
        drag->raise();
    }
}

void KyDividerBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->dragging) {
        if (d->toggleEnabled)
            setCursor(toggleRect().contains(event->position().toPoint()) ? QCursor(Qt::PointingHandCursor)
                                                                          : QCursor(d->orientation == Qt::Horizontal
                                                                                        ? Qt::SplitVCursor
                                                                                        : Qt::SplitHCursor));
        return;
    }
    // The strip moves across the bar only.
    const QPoint global = event->globalPosition().toPoint();
    // For a horizontal bar a step of (5, 12) shifts the strip by (0, 12).
    const QPoint delta = global - d->lastGlobal;
    if (KyDockDragWindow* drag = dragWindow())
        drag->move(drag->pos() + (d->orientation == Qt::Horizontal ? QPoint(0, delta.y()) : QPoint(delta.x(), 0)));
    d->lastGlobal = global;
}

void KyDividerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (d->togglePressed) {
        // Cleared before the signal goes out, so that a slot finds the bar at rest.
        d->togglePressed = false;
        update();
        emit toggleBarActivated();
        return;
    }
    if (!d->dragging)
        return;
    d->dragging = false;
    if (KyDockDragWindow* drag = dragWindow())
        drag->hide();
    const QPoint at = event->position().toPoint();
    // The bar stays put during the drag, so its own coordinates give the offset: let go 40 pixels
    // below its top edge, a horizontal bar reports 40; 30 pixels above it, -30.
    emit moved(d->orientation == Qt::Horizontal ? at.y() : at.x());
}

void KyDividerBar::changeEvent(QEvent* event)
{
    // Another style may give other thicknesses, so the limits are taken again.
    if (event->type() == QEvent::StyleChange)
        applyMetrics();
    QWidget::changeEvent(event);
}
