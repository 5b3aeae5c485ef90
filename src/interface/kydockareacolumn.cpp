/*
 * Lines up docked windows along an edge, sharing its length among them by stretch factors, and
 * keeps one depth for them all, which the divider changes or folds away. A changed window length
 * goes through needLayout() and a posted refresh to updateStretch(); that posts a layout request,
 * after which updateMinDepth() raises the depth if needed and has the area place its columns
 * again. The column does not set its own geometry: it changes what depth() returns and calls
 * updateAreaGeometry(). The window list, the layout and the windows' prev links have to keep the
 * same order.
 */
#include "interface/kydockareacolumn.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "interface/kydividerbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockwindow.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyprivaterefreshevent.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>

namespace {
// A divider dragged to leave less than this folds the column away.
constexpr int kyColumnFoldDepth = 20;
// Holds until a window's noted dimension, a drag or a larger minimum replaces it.
constexpr int kyColumnDefaultDepth = 200;
} // namespace

struct KyDockAreaColumn::Private
{
    KyDockArea* area = nullptr;
    KyLocation location = KyLeft;
    QList<KyDockWindow*> windows;
    QBoxLayout* windowLayout = nullptr;
    KyDividerBar* divider = nullptr;
    bool minimized = false;
    // Includes the divider, and is kept while the column is folded so that restore() returns to
    // it.
    int preferredDepth = kyColumnDefaultDepth;
    // The window whose minimizing folded the column; null when the column was folded by its
    // divider.
    KyDockWindow* collapsing = nullptr;
    // Only a mark that a refresh is on its way. The event queue owns the posted event and deletes
    // it, so nothing may read through this pointer.
    KyPrivateRefreshEvent* pendingRefresh = nullptr;

    // True when depth runs along x, as in left and right areas, where the windows lie one below
    // the other.
    bool acrossX() const { return location == KyLeft || location == KyRight; }
};

KyDockAreaColumn::KyDockAreaColumn(KyDockArea* area, KyLocation location)
    : QWidget(area), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("DockAreaColumn"));
    // Scripts reach it through its area and its main window, which keep it.
    KyScriptOwnership::keep(this);
    d->area = area;
    d->location = location;
    const bool acrossX = d->acrossX();
    // The divider always lies on the side that faces the centre.
    const bool dividerFirst = location == KyBottom || location == KyRight;
    auto* outer = new QBoxLayout(acrossX ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    d->windowLayout = new QBoxLayout(acrossX ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    d->windowLayout->setContentsMargins(0, 0, 0, 0);
    d->windowLayout->setSpacing(0);
    d->divider = new KyDividerBar(this, acrossX ? Qt::Vertical : Qt::Horizontal, "DockDivider");
    d->divider->enableToggleBar(true);
    if (dividerFirst)
        outer->addWidget(d->divider);
    // The stretch of 1 gives the windows all the depth that the divider leaves.
    outer->addLayout(d->windowLayout, 1);
    if (!dividerFirst)
        outer->addWidget(d->divider);
    connect(d->divider, &KyDividerBar::toggleBarActivated, this, &KyDockAreaColumn::toggleMinimized);
    connect(d->divider, &KyDividerBar::moved, this, &KyDockAreaColumn::adjustHandle);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->divider);
    if (acrossX)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    else
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

KyDockAreaColumn::~KyDockAreaColumn()
{
    // A refresh still on its way would reach a column that is gone.
    if (d->pendingRefresh)
        QCoreApplication::removePostedEvents(this, KyPrivateRefreshEvent::Type);
}

KyLocation KyDockAreaColumn::location() const
{
    return d->location;
}

KyDividerBar* KyDockAreaColumn::getDivider() const
{
    return d->divider;
}

int KyDockAreaColumn::getNumWindows() const
{
    return int(d->windows.size());
}

KyDockWindow* KyDockAreaColumn::getWindow(int which) const
{
    if (which < 0 || which >= d->windows.size()) {
        qWarning("Index out of range in KyDockAreaColumn::getWindow()");
        return nullptr;
    }
    return d->windows.at(which);
}

bool KyDockAreaColumn::hasWindow(const KyDockWindow* window) const
{
    return std::find(d->windows.cbegin(), d->windows.cend(), window) != d->windows.cend();
}

bool KyDockAreaColumn::isMinimized() const
{
    return d->minimized;
}

int KyDockAreaColumn::depth() const
{
    return d->minimized ? KyStyle::metric(KyStyle::DividerThickness, this) : d->preferredDepth;
}

int KyDockAreaColumn::getPreferredDepth() const
{
    return d->preferredDepth;
}

int KyDockAreaColumn::minimumDepth() const
{
    const int divider = KyStyle::metric(KyStyle::DividerThickness, this);
    if (d->windows.isEmpty())
        return divider;
    // The window with the largest minimum decides: minimum widths of 120 and 180 with a divider of
    // 6 give 186.
    int deepest = 0;
    for (const KyDockWindow* w : std::as_const(d->windows)) {
        const QSize minimum = w->minimumSizeHint();
        deepest = std::max(deepest, d->acrossX() ? minimum.width() : minimum.height());
    }
    return deepest + divider;
}

QSize KyDockAreaColumn::sizeHint() const
{
    return d->acrossX() ? QSize(depth(), 5) : QSize(5, depth());
}

QSize KyDockAreaColumn::minimumSizeHint() const
{
    return sizeHint();
}

void KyDockAreaColumn::updateAreaGeometry()
{
    if (d->area)
        d->area->updateAreaGeometry();
}

void KyDockAreaColumn::setPreferredDepth(int depth)
{
    if (depth == d->preferredDepth)
        return;
    d->preferredDepth = std::max(depth, minimumDepth());
    updateAreaGeometry();
}

void KyDockAreaColumn::updateMinDepth()
{
    const int minimum = minimumDepth();
    // The depth is only raised here, so a column keeps its depth when its deepest window leaves.
    if (d->preferredDepth < minimum)
        d->preferredDepth = minimum;
    updateAreaGeometry();
}

void KyDockAreaColumn::adjustHandle(int distance)
{
    // Away from the outer edge deepens the column.
    const int delta = d->location == KyRight || d->location == KyBottom ? -distance : distance;
    // A folded column opens at the depth it had before, however long the drag was; a drag towards
    // the outer edge does nothing.
    if (d->minimized) {
        if (delta > 0)
            restore();
        return;
    }
    // In a right area with a depth of 200, a distance of -30 gives 230, while 185 gives 15, which
    // is under 20 and folds the column. A result between the fold limit and the minimum depth is
    // raised to the minimum.
    const int wanted = depth() + delta;
    if (wanted < kyColumnFoldDepth) {
        minimize();
        return;
    }
    d->preferredDepth = std::max(wanted, minimumDepth());
    updateAreaGeometry();
}

void KyDockAreaColumn::minimize()
{
    if (d->minimized)
        return;
    for (KyDockWindow* w : std::as_const(d->windows))
        w->hide();
    // Set before the area lays out, because depth() answers with the divider's thickness from here
    // on.
    d->minimized = true;
    updateAreaGeometry();
}

void KyDockAreaColumn::restore()
{
    if (!d->minimized)
        return;
    for (KyDockWindow* w : std::as_const(d->windows))
        w->show();
    // When minimizing the last open window folded the column, showing the windows alone would open
    // it with all of them still minimized, so that window is restored too. The field is cleared
    // before the call, so that a path leading back here does not restore it twice.
    if (KyDockWindow* collapsing = d->collapsing) {
        d->collapsing = nullptr;
        collapsing->restore();
    }
    d->minimized = false;
    updateAreaGeometry();
}

void KyDockAreaColumn::toggleMinimized()
{
    if (d->minimized)
        restore();
    else
        minimize();
}

void KyDockAreaColumn::showEvent(QShowEvent* event)
{
    // The windows follow the folded state, so showing a folded column does not bring them up
    // beside its divider.
    for (KyDockWindow* w : std::as_const(d->windows))
        w->setVisible(!d->minimized);
    QWidget::showEvent(event);
}

void KyDockAreaColumn::updateStretch()
{
    // Lengths act as shares: 300 and 100 in 600 pixels give about 450 and 150, as far as the
    // windows' size limits allow. A minimized window has a factor of 0 and leaves the spare length
    // to the others.
    for (KyDockWindow* w : std::as_const(d->windows))
        d->windowLayout->setStretchFactor(w, w->isMinimized() ? 0 : w->getLength());
    // Posted, so that the caller finishes first; event() then checks the minimum depth once the
    // request has been handled.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void KyDockAreaColumn::needLayout()
{
    // Several length changes before the event loop runs share one refresh.
    if (d->pendingRefresh)
        return;
    d->pendingRefresh = new KyPrivateRefreshEvent(0);
    QCoreApplication::postEvent(this, d->pendingRefresh);
}

void KyDockAreaColumn::windowLengthUpdate()
{
    updateStretch();
}

void KyDockAreaColumn::windowRestored(KyDockWindow*)
{
    updateStretch();
}

void KyDockAreaColumn::windowMinimized(KyDockWindow* window)
{
    const bool all = std::all_of(d->windows.cbegin(), d->windows.cend(),
                                 [](const KyDockWindow* w) { return w->isMinimized(); });
    // all_of is also true for an empty list, hence the second test.
    if (all && !d->windows.isEmpty()) {
        minimize();
        // The other windows were minimized earlier and stay so when the column opens again; only
        // this one is brought back.
        d->collapsing = window;
    } else {
        updateStretch();
    }
}

bool KyDockAreaColumn::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type)) {
        // Cleared before the work, so that a length change from here on can post a new refresh.
        d->pendingRefresh = nullptr;
        updateStretch();
        return true;
    }
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        updateMinDepth();
    return done;
}

// A window gives way when the position lies in its first half. With lengths of 200 and 100,
// position 90 gives 0, 150 gives 1 and 260 gives 2, the end. A negative position also means the
// end.
int KyDockAreaColumn::indexAt(int pos) const
{
    if (pos < 0)
        return int(d->windows.size());
    int remaining = pos;
    for (int i = 0; i < d->windows.size(); ++i) {
        const int length = d->windows.at(i)->getLength();
        if (length / 2 > remaining)
            return i;
        remaining -= length;
    }
    return int(d->windows.size());
}

void KyDockAreaColumn::addWindow(KyDockWindow* window, int pos)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockAreaColumn::addWindow()");
        return;
    }
    // A second entry for the same window would also double its connections.
    if (hasWindow(window))
        return;
    const int index = indexAt(pos);
    // Turns the floating frame into a plain child. setParent() hides a widget, so it has to be
    // shown again; in a folded column that waits for restore().
    window->setParent(this, Qt::Widget);
    window->move(0, 0);
    if (!d->minimized)
        window->show();
    d->windows.insert(index, window);
    // The same index as in the list keeps both in one order, and the length serves as the first
    // stretch factor.
    d->windowLayout->insertWidget(index, window, window->getLength());
    connect(window, &KyDockWindow::lengthChanged, this, &KyDockAreaColumn::needLayout);
    connect(window, &KyDockWindow::minimized, this, &KyDockAreaColumn::windowMinimized);
    connect(window, &KyDockWindow::restored, this, &KyDockAreaColumn::windowRestored);
    // An insertion changes a neighbour's link too, so the whole chain is set anew; the first
    // window gets null.
    for (int i = 0; i < d->windows.size(); ++i)
        d->windows.at(i)->setPrev(i > 0 ? d->windows.at(i - 1) : nullptr);
}

bool KyDockAreaColumn::removeWindow(KyDockWindow* window)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockAreaColumn::removeWindow()");
        return false;
    }
    if (!hasWindow(window))
        return false;
    // Read before setParent(), which hides the window itself and would spoil the answer.
    const bool explicitlyHidden = window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide);
    d->windowLayout->removeWidget(window);
    // A hidden window that was on screen would get a native window of its own at once, made only
    // to be destroyed when it is docked again (a layout switch undocks and docks every group): it
    // gets one when it is shown. One with a native handle already keeps Qt's own handling of it.
    if (explicitlyHidden && !window->internalWinId())
        window->setAttribute(Qt::WA_WState_Created, false);
    // Back to a tool frame of the main window.
    window->setParent(window->getMainWindow(), Qt::Tool | Qt::FramelessWindowHint);
    window->move(0, 0);
    if (!explicitlyHidden)
        window->show();
    d->windows.removeOne(window);
    // Undoes the connections of addWindow(), so that a floating window no longer drives this
    // column's layout.
    disconnect(window, nullptr, this, nullptr);
    window->setPrev(nullptr);
    // restore() must not reach for a window that has left the column.
    if (d->collapsing == window)
        d->collapsing = nullptr;
    for (int i = 0; i < d->windows.size(); ++i)
        d->windows.at(i)->setPrev(i > 0 ? d->windows.at(i - 1) : nullptr);
    return true;
}

void KyDockAreaColumn::normalize()
{
    for (KyDockWindow* w : std::as_const(d->windows))
        w->normalize();
}

void KyDockAreaColumn::getDockPreview(int pos, QPoint& p1, QPoint& p2) const
{
    p1 = QPoint(0, 0);
    p2 = QPoint(0, 0);
    if (d->windows.isEmpty())
        return;
    // addWindow() uses the same indexAt(), so the mark lies where the drop will go.
    const int index = indexAt(pos);
    const bool acrossX = d->acrossX();
    if (index < d->windows.size()) {
        // Along the leading edge of the window the drop goes before.
        const QRect r = d->windows.at(index)->geometry();
        if (acrossX) {
            p1 = mapToGlobal(r.topLeft() + QPoint(0, 2));
            p2 = mapToGlobal(r.topRight() + QPoint(0, 2));
        } else {
            p1 = mapToGlobal(r.topLeft() + QPoint(2, 0));
            p2 = mapToGlobal(r.bottomLeft() + QPoint(2, 0));
        }
        return;
    }
    // Past the last window's middle the mark lies 2 pixels inside that window's far edge.
    const QRect r = d->windows.last()->geometry();
    if (acrossX) {
        p1 = mapToGlobal(QPoint(r.left(), r.bottom() - 2));
        p2 = mapToGlobal(QPoint(r.right(), r.bottom() - 2));
    } else {
        p1 = mapToGlobal(QPoint(r.right() - 2, r.top()));
        p2 = mapToGlobal(QPoint(r.right() - 2, r.bottom()));
    }
}
