/*
 * Shows a pane of an auto-hidden group when the pointer rests on its tab, and hides the group once
 * the pointer and the focus have gone. Entering and leaving set the hovered flag and start
 * one-shot timers, and the timer handlers decide from the state at that later moment. The group's
 * own timer runs the leave handler too, so hiding is tried again after a refusal. Painting draws
 * the bar's background, the tab and its label, turned a quarter for the side edges.
 */
#include "interface/kyautohidetab.h"

#include "interface/kyautohidetabbar.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "style/kystyle.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

struct KyAutoHideTab::Private
{
    KyPane* pane = nullptr;
    // Turns null when the group is destroyed, which is why the methods test it before each use.
    QPointer<KyPaneGroup> group;
    KyAutoHideTabBar* bar = nullptr;
    KyLocation location = KyTop;
    bool vertical = false;
    int width = 0;
    int height = 0;
    // Set by showPane and hidePane as well as by the pointer, so it does not prove that the
    // pointer is here; cursorInside asks for the real position.
    bool hovered = false;
    // While set, leaveTimerHandler does not hide the group. It is cleared when the group announces
    // that it is about to hide.
    bool hideBlocking = false;
    QTimer enterTimer;
    QTimer leaveTimer;
    bool groupEnd = false;
};

KyAutoHideTab::KyAutoHideTab(QWidget* parent, KyLocation location, bool vertical, KyPane* pane,
                             KyAutoHideTabBar* bar, const char* name)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QString::fromLatin1(name));
    d->pane = pane;
    d->group = pane ? pane->getPaneGroup() : nullptr;
    d->bar = bar;
    d->location = location;
    d->vertical = vertical;
    d->enterTimer.setSingleShot(true);
    d->enterTimer.setInterval(enterDelay);
    d->leaveTimer.setSingleShot(true);
    d->leaveTimer.setInterval(leaveDelay);
    // Needs the pane, the location and the direction, so it follows their assignment.
    updateSize();
    setMouseTracking(true);
    if (d->group) {
        connect(d->group, &KyDockWindow::unpinnedAboutToHide, this, &KyAutoHideTab::resetHideBlocking);
        connect(d->group->getTimer(), &QTimer::timeout, this, &KyAutoHideTab::leaveTimerHandler);
    }
    connect(&d->enterTimer, &QTimer::timeout, this, &KyAutoHideTab::enterTimerHandler);
    connect(&d->leaveTimer, &QTimer::timeout, this, &KyAutoHideTab::leaveTimerHandler);
}

KyAutoHideTab::~KyAutoHideTab() = default;

KyPane* KyAutoHideTab::getPane() const
{
    return d->pane;
}

KyPaneGroup* KyAutoHideTab::getGroup() const
{
    return d->group;
}

bool KyAutoHideTab::isHovered() const
{
    return d->hovered;
}

bool KyAutoHideTab::isHideBlocking() const
{
    return d->hideBlocking;
}

void KyAutoHideTab::setGroupEnd(bool groupEnd)
{
    d->groupEnd = groupEnd;
}

bool KyAutoHideTab::isGroupEnd() const
{
    return d->groupEnd;
}

bool KyAutoHideTab::cursorInside() const
{
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

// The timer is a member of the tab's data: callers may start, stop or connect it but must not
// delete it.
QTimer* KyAutoHideTab::getEnterTimer() const
{
    return &d->enterTimer;
}

QTimer* KyAutoHideTab::getLeaveTimer() const
{
    return &d->leaveTimer;
}

QSize KyAutoHideTab::sizeHint() const
{
    return QSize(d->width, d->height);
}

QSize KyAutoHideTab::minimumSizeHint() const
{
    return sizeHint();
}

void KyAutoHideTab::resetHideBlocking()
{
    d->hideBlocking = false;
}

void KyAutoHideTab::toggleHideBlocking(bool onOff)
{
    d->hideBlocking = onOff;
}

// Places the group against the tab on the side facing away from the bar's edge, moved up where it
// would reach below the viewports, then has the group show this tab's pane there.
void KyAutoHideTab::showPane()
{
    if (!d->group || !d->pane)
        return;
    KyPaneMgr* mgr = d->group->getPaneMgr();
    KyMainWindow* window = mgr ? mgr->getMainWindow() : nullptr;
    QWidget* viewports = window ? static_cast<QWidget*>(window->getViewportMgr()) : nullptr;
    // The group may reach down to the first row below the viewports, no further.
    const int bottom = viewports ? viewports->mapToGlobal(QPoint(0, viewports->height())).y() : INT_MAX;
    const int offset = KyStyle::metric(KyStyle::AHTabPaneOffset, this);
    const int gw = d->group->width();
    const int gh = d->group->height();
    const int tw = width();
    const int th = height();
    // The number of pixels by which a group whose top is at y in the tab would pass the limit, or
    // 0 if it fits. A top at 700 on the screen, a height of 400 and a limit of 1000 give 100.
    auto overflowFrom = [&](int y) { return std::max(0, mapToGlobal(QPoint(0, y)).y() + gh - bottom); };
    QPoint point;
    switch (d->location) {
    case KyTop:
        point = QPoint(-offset, th - overflowFrom(th));
        break;
    case KyBottom:
        // The group's bottom edge meets the tab's top, so its own height is part of the shift.
        point = QPoint(-offset, -(gh + overflowFrom(-gh)));
        break;
    case KyLeft:
        // Side tabs open level with the tab, raised by the offset; a left tab puts the group at
        // its right edge, a right one a group's width to its left.
        point = QPoint(tw, -(overflowFrom(0) + offset));
        break;
    case KyRight:
        point = QPoint(-gw, -(overflowFrom(0) + offset));
        break;
    }
    d->group->ahShowPane(d->pane, mapToGlobal(point), d->location);
    d->hovered = true;
    emit showedPane();
}

void KyAutoHideTab::hidePane()
{
    if (d->group)
        d->group->ahHidePane();
    d->hovered = false;
    emit hidPane();
}

void KyAutoHideTab::enterTimerHandler()
{
    // A pointer that left before the delay ran out has cleared the flag, so passing over a tab
    // opens nothing. A group that holds the focus changes to this pane even so.
    if (d->hovered || (d->group && d->group->ahHasFocus()))
        showPane();
}

void KyAutoHideTab::leaveTimerHandler()
{
    // A blank override cursor means someone is working the pointer (a drag inside a pane, say).
    if (const QCursor* cursor = QGuiApplication::overrideCursor(); cursor && cursor->shape() == Qt::BlankCursor)
        return;
    if (!d->group)
        return;
    const QPoint pos = QCursor::pos();
    const QPoint topLeft = d->group->mapToGlobal(QPoint(0, 0));
    const QPoint bottomRight = topLeft + QPoint(d->group->width(), d->group->height());
    // A pointer over the open group keeps it open. The far edges count as inside: a group 200 wide
    // at 100 covers 100 to 300, one pixel past its last column.
    if (pos.x() >= topLeft.x() && pos.x() <= bottomRight.x() && pos.y() >= topLeft.y() && pos.y() <= bottomRight.y())
        return;
    // The open options menu lies outside the group and its tabs: a block on any tab of the group
    // holds for all of them.
    const bool blocked = d->hideBlocking || (d->bar && d->bar->isGroupHideBlocked(d->group));
    // Each of these conditions alone keeps the group open; the flag and the real pointer position
    // are both asked because they can differ.
    if (!d->hovered && !cursorInside() && !d->group->anyoneHasFocus() && !blocked)
        hidePane();
}

void KyAutoHideTab::mousePressEvent(QMouseEvent*)
{
    // A press opens a hidden group without waiting for the enter delay. When the group already
    // shows, it only repaints the tab.
    if (d->group && d->group->isHidden())
        showPane();
    repaint();
}

void KyAutoHideTab::mouseReleaseEvent(QMouseEvent*)
{
    repaint();
}

void KyAutoHideTab::enterEvent(QEnterEvent*)
{
    d->hovered = true;
    // Starting a running timer begins the delay anew, so it counts from the latest entry.
    d->enterTimer.start(enterDelay);
    repaint();
    emit mouseEnter();
}

void KyAutoHideTab::leaveEvent(QEvent*)
{
    // The enter timer is left running; its handler finds the flag cleared.
    d->hovered = false;
    d->leaveTimer.start(leaveDelay);
    repaint();
    emit mouseLeave();
}

void KyAutoHideTab::paintEvent(QPaintEvent*)
{
    if (!d->bar)
        return;
    // The tab's place in the bar, used to shift the background so that it continues without a
    // seam. mapTo requires the bar to be an ancestor of the tab.
    const QRect inBar(mapTo(d->bar, QPoint(0, 0)), size());

    QPainter painter(this);
    const QStyle::State edge = KyAutoHideTabBar::edgeFlag(d->location);
    const int w = width();
    const int h = height();

    // The bar's background runs on behind the tab.
    QStyleOption barOption;
    barOption.initFrom(d->bar);
    barOption.state = edge;
    painter.save();
    if (d->vertical) {
        // The origin moves to the bar's top right corner and the axes turn, so x runs down and y
        // runs left. A lying rectangle, the bar's height long and its width deep, then covers the
        // upright bar.
        painter.translate(d->bar->width() - inBar.left(), -inBar.top());
        painter.rotate(90);
        barOption.rect = QRect(0, 0, d->bar->height(), d->bar->width());
    } else {
        painter.translate(-inBar.left(), -inBar.top());
        barOption.rect = d->bar->rect();
    }
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::AHTabBar), &barOption, &painter, this);
    painter.restore();

    QStyleOption option;
    option.initFrom(this);
    option.state = edge;
    // The focus flag stands for a visible pane here, not for keyboard focus.
    if (d->pane && d->pane->isVisible())
        option.state |= QStyle::State_HasFocus;
    if (cursorInside())
        option.state |= QStyle::State_MouseOver;
    // The text follows the tab's state, as the style may draw it apart.
    const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::AHTabTextVert, this, unsigned(option.state));
    // The distance of the label from the tab's edge on the side where the pane opens. Each case
    // aligns the text to that edge and shifts its rectangle by this much away from it.
    const int t = KyStyle::metric(KyStyle::AHTabTextLoc, this);
    QRect textRect;
    int alignment = Qt::AlignHCenter;
    switch (d->location) {
    case KyTop:
        option.rect = QRect(0, 0, w, h);
        textRect = QRect(0, -t, w, h);
        alignment |= Qt::AlignBottom;
        break;
    case KyBottom:
        option.rect = QRect(0, 0, w, h);
        textRect = QRect(0, t, w, h);
        alignment |= Qt::AlignTop;
        break;
    case KyLeft:
    case KyRight:
        // For a tab 20 wide and 80 high, the point (0, 0) now falls on the top right corner and
        // (80, 20) on the bottom left.
        painter.translate(w, 0);
        painter.rotate(90);
        // Turned a quarter, the rectangle that covers the tab starts at 0 across: the painter
        // fills areas, and the area from 0 to w across ends on the tab's last column.
        option.rect = QRect(0, 0, h, w);
        // With y running left, the top of the turned rectangle is the tab's right edge, which
        // faces the pane of a left tab; for a right tab it is the bottom.
        textRect = d->location == KyLeft ? QRect(0, t, h, w) : QRect(0, -t, h, w);
        alignment |= d->location == KyLeft ? Qt::AlignTop : Qt::AlignBottom;
        break;
    }
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::AHTab), &option, &painter, this);
    painter.setFont(text.font);
    painter.setPen(text.color);
    painter.drawText(textRect, alignment, d->pane ? d->pane->objectName() : QString());
}

void KyAutoHideTab::changeEvent(QEvent* event)
{
    // Font, margin and thickness come from the style, so the fixed size has to be worked out
    // again.
    if (event->type() == QEvent::StyleChange)
        updateSize();
    QWidget::changeEvent(event);
}

// Measures with the edge flag alone, not the hover or visible state, so the tab keeps its size
// while its look changes.
void KyAutoHideTab::updateSize()
{
    // Measured in the text style of the bar's edge.
    const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::AHTabTextVert, this,
                                                  unsigned(KyAutoHideTabBar::edgeFlag(d->location)));
    const QString label = d->pane ? d->pane->objectName() : QString();
    // One margin at each end of the label: a text 60 wide with a margin of 8 gives 76. For a
    // vertical tab this length becomes the height.
    const int length = text.fontMetrics().horizontalAdvance(label) + 2 * KyStyle::metric(KyStyle::AHTabTextMargin, this);
    const int thickness = KyStyle::metric(KyStyle::AHTabHeight, this);
    if (d->vertical) {
        d->width = thickness;
        d->height = length;
    } else {
        d->width = length;
        d->height = thickness;
    }
    setFixedSize(d->width, d->height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
