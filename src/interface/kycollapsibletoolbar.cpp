/*
 * Keeps the length of the bar in step with its widgets and its folded state. updateExtent()
 * measures the full length, updatePosition() picks the full or the folded one, and setExtent()
 * turns the choice into a geometry measured from the anchor. For an animated switch
 * startAnimation() sets up the steps and timerEvent() carries them out. The collapsed flag flips
 * when a switch begins, so during an animation it names the end being moved to, not what is on
 * screen.
 */
#include "interface/kycollapsibletoolbar.h"

#include "interface/kycollapsibletoggle.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimerEvent>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The directions of the bar, as the box layouts know them; any other value lays out as 0.
int kyDirection(int direction)
{
    return direction >= 0 && direction <= 3 ? direction : 0;
}

QBoxLayout::Direction kyBoxDirection(int direction)
{
    switch (kyDirection(direction)) {
    case 1:
        return QBoxLayout::RightToLeft;
    case 2:
        return QBoxLayout::TopToBottom;
    case 3:
        return QBoxLayout::BottomToTop;
    default:
        return QBoxLayout::LeftToRight;
    }
}

} // namespace

struct KyCollapsibleToolBar::Private
{
    // Kept as the caller gave it, even out of range; kyDirection() maps it at each use.
    int direction = 0;
    QBoxLayout* inner = nullptr;
    QBoxLayout* outer = nullptr;
    KyCollapsibleToggle* toggle = nullptr;
    bool collapsed = false;
    // QPointer turns null when a widget is deleted elsewhere, so every loop over the list has to
    // skip null entries.
    std::vector<QPointer<QWidget>> widgets;
    int fullLength = 4;
    // Ticks left in the running animation, below 1 when none runs; all running timers count down
    // this one number.
    int ticks = 0;
    int step = 0;
    QPoint anchor;
    std::vector<int> timers;
};

KyCollapsibleToolBar::KyCollapsibleToolBar(QWidget* parent, int direction, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    // The failed allocation is thrown as a QString, so a handler for std::bad_alloc does not catch
    // it.
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->direction = direction;
    // Nothing between the widgets and the toggle: the bar is exactly as long as they are.
    d->outer = new QBoxLayout(kyBoxDirection(direction), this);
    d->outer->setContentsMargins(0, 0, 0, 0);
    d->outer->setSpacing(0);
    d->inner = new QBoxLayout(kyBoxDirection(direction));
    d->inner->setContentsMargins(0, 0, 0, 0);
    d->inner->setSpacing(0);
    // The widgets' layout takes all the stretch and the toggle none, so spare length never widens
    // the toggle.
    d->outer->addLayout(d->inner, 100);
    d->toggle = new KyCollapsibleToggle(this);
    d->outer->addWidget(d->toggle, 0);
}

KyCollapsibleToolBar::~KyCollapsibleToolBar() = default;

bool KyCollapsibleToolBar::isHorizontal() const
{
    return kyDirection(d->direction) < 2;
}

int KyCollapsibleToolBar::toggleThickness() const
{
    return KyStyle::metric(KyStyle::ToggleThickness, this);
}

void KyCollapsibleToolBar::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    d->inner->addWidget(widget);
    d->widgets.emplace_back(widget);
    // A widget added to a folded bar waits for the bar to unfold.
    if (d->collapsed && d->ticks < 1)
        widget->hide();
    updateExtent();
}

void KyCollapsibleToolBar::setDirection(int direction)
{
    if (direction == d->direction)
        return;
    d->direction = direction;
    d->outer->setDirection(kyBoxDirection(direction));
}

int KyCollapsibleToolBar::getDirection() const
{
    return d->direction;
}

bool KyCollapsibleToolBar::isCollapsed() const
{
    return d->collapsed;
}

void KyCollapsibleToolBar::startAnimation()
{
    d->ticks = 3;
    // With a full length of 110 and a toggle of 10 the step is 33: folding passes 77 and 44, and
    // the third tick sets exactly 10, which absorbs the remainder of the division.
    d->step = (d->fullLength - toggleThickness()) / 3;
    // A running animation keeps its timer: the last tick of either stops both.
    d->timers.push_back(startTimer(50, Qt::PreciseTimer));
}

void KyCollapsibleToolBar::collapse(bool animate)
{
    if (d->collapsed)
        return;
    d->collapsed = true;
    if (animate) {
        // The widgets stay visible while the bar shrinks over them; the last tick hides them.
        startAnimation();
        return;
    }
    for (QWidget* widget : d->widgets) {
        if (widget)
            widget->hide();
    }
    setExtent(toggleThickness());
}

void KyCollapsibleToolBar::expand(bool animate)
{
    if (!d->collapsed)
        return;
    for (QWidget* widget : d->widgets) {
        if (widget)
            widget->show();
    }
    d->collapsed = false;
    if (animate)
        startAnimation();
    else
        setExtent(d->fullLength);
}

void KyCollapsibleToolBar::toggle(bool animate)
{
    if (d->collapsed)
        expand(animate);
    else
        collapse(animate);
}

QPoint KyCollapsibleToolBar::getAnchorPos() const
{
    return d->anchor;
}

void KyCollapsibleToolBar::setAnchorPos(const QPoint& anchor)
{
    if (anchor == d->anchor)
        return;
    d->anchor = anchor;
    updatePosition();
}

int KyCollapsibleToolBar::getFullLength() const
{
    return d->fullLength;
}

// The anchor is the fixed end. For directions 1 and 3 the origin moves back by the length: anchor
// x 200 and length 60 in direction 1 cover 140 to 200.
void KyCollapsibleToolBar::setExtent(int length)
{
    const int ax = d->anchor.x();
    const int ay = d->anchor.y();
    switch (kyDirection(d->direction)) {
    case 0:
        setGeometry(ax, ay, length, height());
        break;
    case 1:
        setGeometry(ax - length, ay, length, height());
        break;
    case 2:
        setGeometry(ax, ay, width(), length);
        break;
    default:
        setGeometry(ax, ay - length, width(), length);
        break;
    }
}

void KyCollapsibleToolBar::updatePosition()
{
    setExtent(d->collapsed ? toggleThickness() : d->fullLength);
}

// Sums the actual sizes of the widgets, not their size hints, and moves the bar only when the sum
// has changed.
void KyCollapsibleToolBar::updateExtent()
{
    int length = toggleThickness();
    for (QWidget* widget : d->widgets) {
        if (widget)
            length += isHorizontal() ? widget->width() : widget->height();
    }
    if (length == d->fullLength)
        return;
    d->fullLength = length;
    updatePosition();
}

bool KyCollapsibleToolBar::event(QEvent* event)
{
    // Qt sends this event when a child's size hint or visibility changes, which may change the
    // full length.
    if (event->type() == QEvent::LayoutRequest)
        updateExtent();
    return QWidget::event(event);
}

void KyCollapsibleToolBar::timerEvent(QTimerEvent* event)
{
    // Timers not started by startAnimation() belong to the base class.
    if (std::find(d->timers.begin(), d->timers.end(), event->timerId()) == d->timers.end()) {
        QWidget::timerEvent(event);
        return;
    }
    if (--d->ticks < 1) {
        for (const int timer : d->timers)
            killTimer(timer);
        d->timers.clear();
        if (d->collapsed) {
            for (QWidget* widget : d->widgets) {
                if (widget)
                    widget->hide();
            }
        }
        updatePosition();
        return;
    }
    // A switch in the middle of an animation steps on from where the bar stands, never past
    // either end.
    const int now = isHorizontal() ? width() : height();
    const int next = d->collapsed ? now - d->step : now + d->step;
    // std::clamp needs ordered bounds, and the initial full length of 4 can be less than the
    // toggle's thickness, hence the min and max.
    setExtent(std::clamp(next, std::min(toggleThickness(), d->fullLength), std::max(toggleThickness(), d->fullLength)));
}
