/*
 * Keeps a row of tabs for folded pane groups along one window edge, scrolls it and draws the
 * shapes between the tabs. Adding or removing a tab changes the sorted list, then measure() picks
 * the range of tabs that fits, and placeTabs() and placeScrollButtons() turn that range into
 * geometry. The tabs are widgets of their own, while paintEvent() draws the bar's background and
 * the zones before and after a tab, so hover and pane signals from the tabs repaint the bar. The
 * bar's own signals tabAdded and tabRemoved show or hide it.
 */
#include "interface/kyautohidetabbar.h"

#include "interface/kyautohidetab.h"
#include "interface/kyautohidetabbarscrollbtn.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "style/kystyle.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

struct KyAutoHideTabBar::Private
{
    KyLocation location = KyTop;
    bool vertical = false;
    // The bar's own decision to show; isVisible() would also be false while the window around it
    // is hidden.
    bool shown = false;
    // Where the room for tabs ends along the bar, with the scroll button's space taken off. When
    // no tab is left out, measure() lowers it to usedLength.
    int availableLength = 0;
    int usedLength = 0;
    // Set while a tab is left out at either end, so the buttons stay even when the last tab is in
    // view.
    bool overflow = false;
    // Display positions, not indexes into tabs; the range runs from firstVisible up to but not
    // including visibleEnd.
    int firstVisible = 0;
    int visibleEnd = 0;
    KyAutoHideTabBarScrollBtn* first = nullptr;
    KyAutoHideTabBarScrollBtn* second = nullptr;
    // Sorted by ascending bar index of the tabs' groups; shown in the reverse order.
    QList<KyAutoHideTab*> tabs;
};

QStyle::State KyAutoHideTabBar::edgeFlag(KyLocation location)
{
    // Indexed by the location's value, so KyLocation must count top, bottom, left, right from 0.
    // QStyle has no flags for left and right, hence the two from KyStyle.
    static const QStyle::State flags[] = {QStyle::State_Top, QStyle::State_Bottom, QStyle::State(KyStyle::State_Left),
                                          QStyle::State(KyStyle::State_Right)};
    return flags[location];
}

// The answer 0 stands both for a tab without a group and for a group that has no index yet;
// addTab() relies on this.
static unsigned int kyAutoHideBarIndex(const KyAutoHideTab* tab)
{
    const KyPaneGroup* group = tab->getGroup();
    return group ? group->getAutoBarIndex() : 0;
}

KyAutoHideTabBar::KyAutoHideTabBar(QWidget* parent, KyLocation location, const char* name)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->location = location;
    d->vertical = location == KyLeft || location == KyRight;
    // Same order as in edgeFlag(), as the location is the index here too.
    static const char* const names[] = {"TopAutoHideBar", "BottomAutoHideBar", "LeftAutoHideBar", "RightAutoHideBar"};
    setObjectName(QString::fromLatin1(name ? name : names[location]));
    const int thickness = KyStyle::metric(KyStyle::AHTabBarThickness, this);
    // Across the edge the bar is as thick as the style says; along it, it takes what the window
    // gives, so that it never holds the main window at a size.
    if (d->vertical)
        setFixedWidth(thickness);
    else
        setFixedHeight(thickness);
    resetMetrics();
    // An explicit hide() keeps Qt from showing the bar along with its parent; it appears with its
    // first tab.
    hide();

    if (d->vertical) {
        d->first = new KyAutoHideTabBarScrollBtn(this, 0, "UpScrollAutoHideBtn");
        d->second = new KyAutoHideTabBarScrollBtn(this, 1, "DnScrollAutoHideBtn");
    } else {
        d->first = new KyAutoHideTabBarScrollBtn(this, 2, "LScrollAutoHideBtn");
        d->second = new KyAutoHideTabBarScrollBtn(this, 3, "RScrollAutoHideBtn");
    }
    d->first->hide();
    d->second->hide();
    connect(d->first, &QPushButton::clicked, this, &KyAutoHideTabBar::scrollUp);
    connect(d->second, &QPushButton::clicked, this, &KyAutoHideTabBar::scrollDn);
    connect(this, &KyAutoHideTabBar::tabAdded, this, &KyAutoHideTabBar::changeShownStatus);
    connect(this, &KyAutoHideTabBar::tabRemoved, this, &KyAutoHideTabBar::changeShownStatus);
}

// Defined here because unique_ptr needs the complete Private to delete it. The tabs and buttons
// are children of the bar, so QWidget deletes them.
KyAutoHideTabBar::~KyAutoHideTabBar() = default;

unsigned int KyAutoHideTabBar::addTab(KyPane* pane, bool groupEnd)
{
    if (!pane)
        return 0;
    auto* tab = new KyAutoHideTab(this, d->location, d->vertical, pane, this);
    tab->setGroupEnd(groupEnd);
    tab->installEventFilter(this);
    const unsigned int index = kyAutoHideBarIndex(tab);
    unsigned int answer = index;
    if (index == 0) {
        // A group without an index counts as the newest: its tab goes to the end of the list and
        // is thus shown first. The new tab itself counts as 0 in the search, so with indexes 1, 1
        // and 4 on the bar the answer is 5, and on an empty bar 1. The group does not get the
        // index here; the caller receives it.
        d->tabs.append(tab);
        unsigned int largest = 0;
        for (const KyAutoHideTab* other : std::as_const(d->tabs))
            largest = std::max(largest, kyAutoHideBarIndex(other));
        answer = largest + 1;
    } else {
        qsizetype at = 0;
        // Passing equal indexes too keeps a group's tabs together. With 1, 2, 2, 3 on the bar, a
        // new tab of index 2 goes to position 3, and the display then reads 3, new 2, 2, 2, 1.
        while (at < d->tabs.size() && kyAutoHideBarIndex(d->tabs.at(at)) <= index)
            ++at;
        d->tabs.insert(at, tab);
    }
    if (KyPaneGroup* group = tab->getGroup())
        group->addAHTab(tab);
    pane->hide();
    connect(tab, &KyAutoHideTab::showedPane, this, qOverload<>(&QWidget::repaint));
    connect(tab, &KyAutoHideTab::hidPane, this, qOverload<>(&QWidget::repaint));
    connect(tab, &KyAutoHideTab::mouseEnter, this, qOverload<>(&QWidget::repaint));
    connect(tab, &KyAutoHideTab::mouseLeave, this, qOverload<>(&QWidget::repaint));
    measure();
    repaint();
    emit tabAdded();
    return answer;
}

void KyAutoHideTabBar::removeTab(KyPane* pane)
{
    auto found = std::find_if(d->tabs.begin(), d->tabs.end(), [pane](const KyAutoHideTab* tab) { return tab->getPane() == pane; });
    if (found == d->tabs.end())
        return;
    KyAutoHideTab* tab = *found;
    tab->hidePane();
    // Leaves the list before the group is told and the tab is detached, so that a resize event
    // from the dying tab no longer passes the check in eventFilter().
    d->tabs.erase(found);
    if (KyPaneGroup* group = tab->getGroup())
        group->removeAHTab(tab);
    tab->setParent(nullptr);
    tab->move(0, 0);
    delete tab;
    measure();
    repaint();
    emit tabRemoved();
}

bool KyAutoHideTabBar::hasTab(const KyPane* pane) const
{
    // Without the null check, a tab whose getPane() is null would answer for a null pane.
    return pane && std::any_of(d->tabs.cbegin(), d->tabs.cend(), [pane](const KyAutoHideTab* tab) { return tab->getPane() == pane; });
}

void KyAutoHideTabBar::resetMetrics()
{
    // Leaves an empty visible range until the next measure(). The scroll buttons are not touched,
    // which lets the constructor call this before it creates them.
    const int start = KyStyle::metric(KyStyle::AHTabBarStart, this);
    d->availableLength = (d->vertical ? height() : width()) - start;
    d->usedLength = start;
    d->firstVisible = 0;
    d->visibleEnd = 0;
}

int KyAutoHideTabBar::getLocation() const
{
    return d->location;
}

int KyAutoHideTabBar::getVisibleLength() const
{
    return d->availableLength;
}

int KyAutoHideTabBar::getUsedLength() const
{
    return d->usedLength;
}

int KyAutoHideTabBar::getNumTabs() const
{
    return int(d->tabs.size());
}

QList<KyAutoHideTab*> KyAutoHideTabBar::displayedTabs() const
{
    // Builds a reversed copy: of n tabs, display position k is the list's entry n - 1 - k.
    // Positions handed to paintZones() and those in firstVisible count in this order.
    return QList<KyAutoHideTab*>(d->tabs.crbegin(), d->tabs.crend());
}

int KyAutoHideTabBar::getFirstVisible() const
{
    return d->firstVisible;
}

int KyAutoHideTabBar::getVisibleEnd() const
{
    return d->visibleEnd;
}

bool KyAutoHideTabBar::isOverflowing() const
{
    return d->overflow;
}

KyAutoHideTabBarScrollBtn* KyAutoHideTabBar::getFirstScrollButton() const
{
    return d->first;
}

KyAutoHideTabBarScrollBtn* KyAutoHideTabBar::getSecondScrollButton() const
{
    return d->second;
}

void KyAutoHideTabBar::startTabHideBlock(KyPane* argPane)
{
    for (KyAutoHideTab* tab : std::as_const(d->tabs)) {
        if (tab->getPane() == argPane) {
            tab->toggleHideBlocking(true);
            return;
        }
    }
}

bool KyAutoHideTabBar::isGroupHideBlocked(const KyPaneGroup* group) const
{
    for (const KyAutoHideTab* tab : std::as_const(d->tabs)) {
        if (tab->getGroup() == group && tab->isHideBlocking())
            return true;
    }
    return false;
}

void KyAutoHideTabBar::endTabHideBlock()
{
    // Clears the block on every tab, so the caller need not know which pane's menu was open.
    for (KyAutoHideTab* tab : std::as_const(d->tabs))
        tab->toggleHideBlocking(false);
}

void KyAutoHideTabBar::changeShownStatus()
{
    if (!d->tabs.isEmpty())
        showTabBar();
    else
        hideTabBar();
}

void KyAutoHideTabBar::hideTabBar()
{
    if (!d->shown)
        return;
    hide();
    d->shown = false;
}

void KyAutoHideTabBar::showTabBar()
{
    if (d->shown)
        return;
    show();
    d->shown = true;
}

void KyAutoHideTabBar::scrollUp()
{
    if (d->firstVisible <= 0)
        return;
    --d->firstVisible;
    --d->visibleEnd;
    // Recounts visibleEnd from the new firstVisible, because the tabs differ in length and the
    // range may not just shift by one.
    measure();
}

void KyAutoHideTabBar::scrollDn()
{
    if (d->visibleEnd >= d->tabs.size())
        return;
    ++d->firstVisible;
    ++d->visibleEnd;
    measure();
}

int KyAutoHideTabBar::tabLength(const KyAutoHideTab* tab) const
{
    // The distance from the start of this tab to the start of the next. The zone after a tab and
    // the zone before its neighbour share the overlap: with zones of 10 before and 12 after, an
    // overlap of 6 and a tab of 80, it is 96, plus the spacing if the tab ends its group.
    const int extra = KyStyle::metric(KyStyle::AHPreTabWidth, this) - KyStyle::metric(KyStyle::AHTabOverlap, this)
                      + KyStyle::metric(KyStyle::AHPostTabWidth, this);
    const int spacing = tab->isGroupEnd() ? KyStyle::metric(KyStyle::AHTabBarTabSpacing, this) : 0;
    return (d->vertical ? tab->height() : tab->width()) + extra + spacing;
}

void KyAutoHideTabBar::measure()
{
    const int n = int(d->tabs.size());
    // Without tabs the last figures stay as they are.
    if (n == 0)
        return;
    const QList<KyAutoHideTab*> shown = displayedTabs();
    const int length = d->vertical ? height() : width();
    const int b = d->vertical ? d->second->height() : d->second->width();
    const int start = KyStyle::metric(KyStyle::AHTabBarStart, this);
    // Keeps one and a half button lengths and the start free at the far end. A bar of 400 with a
    // button of 16 and a start of 16 leaves 400 - 24 - 16 = 360.
    d->availableLength = length - int(1.5 * b) - start;
    d->visibleEnd = d->firstVisible;
    d->usedLength = KyStyle::metric(KyStyle::AHFirstPreTabWidth, this) + start;
    d->overflow = false;
    // Counts tabs until one reaches the limit; that one is in usedLength but not in the range.
    // With a limit of 360, a beginning of 26 and steps of 100, the sums are 126, 226, 326 and 426,
    // so three tabs fit and the fourth sets overflow.
    for (int k = d->firstVisible; k < n; ++k) {
        d->usedLength += tabLength(shown.at(k));
        if (d->usedLength < d->availableLength) {
            ++d->visibleEnd;
        } else {
            d->overflow = true;
            break;
        }
    }
    // Tabs may have been removed since the bar was scrolled, so the first position is brought back
    // onto the list.
    if (d->firstVisible >= n)
        d->firstVisible = n - 1;
    // With room to spare, the tabs scrolled away before the first visible one come back.
    if (!d->overflow) {
        while (d->firstVisible > 0) {
            d->usedLength += tabLength(shown.at(d->firstVisible - 1));
            // A hidden tab that does not fit back in still counts as overflow, or the buttons
            // would vanish and leave it out of reach.
            if (d->usedLength >= d->availableLength) {
                d->overflow = true;
                break;
            }
            --d->firstVisible;
        }
    }
    d->firstVisible = std::max(d->firstVisible, 0);
    // Everything fits, so the visible length shrinks to what the tabs take.
    if (d->firstVisible == 0 && d->visibleEnd == n) {
        d->overflow = false;
        d->availableLength = d->usedLength;
    }
    placeTabs();
    placeScrollButtons();
    update();
}

void KyAutoHideTabBar::placeScrollButtons()
{
    if (d->overflow) {
        const int sh = KyStyle::metric(KyStyle::AHScrollButtonHeight, this);
        const int sw = KyStyle::metric(KyStyle::AHScrollButtonWidth, this);
        const int start = KyStyle::metric(KyStyle::AHTabBarStart, this);
        const int thickness = KyStyle::metric(KyStyle::AHTabBarThickness, this);
        if (d->vertical) {
            // Centres the button in the start area, and the other one likewise at the far end.
            // With a start of 16, a button height of 10 and a bar of 400, they begin at 3 and 387,
            // each 3 away from its end. On a horizontal bar width and height change places, as in
            // the buttons' fixed size.
            d->first->setGeometry(thickness / 2 - sw / 2, start / 2 - sh / 2, sw, sh);
            d->second->setGeometry(thickness / 2 - sw / 2, height() - start / 2 - sh / 2, sw, sh);
        } else {
            d->first->setGeometry(start / 2 - sh / 2, thickness / 2 - sw / 2, sh, sw);
            d->second->setGeometry(width() - start / 2 - sh / 2, thickness / 2 - sw / 2, sh, sw);
        }
        d->first->show();
        d->second->show();
    } else {
        d->first->hide();
        d->second->hide();
    }
}

void KyAutoHideTabBar::placeTabs()
{
    const QList<KyAutoHideTab*> shown = displayedTabs();
    int pos = KyStyle::metric(KyStyle::AHFirstPreTabWidth, this) + KyStyle::metric(KyStyle::AHTabBarStart, this);
    const int margin = KyStyle::metric(KyStyle::AHTabBarOuterMargin, this);
    // Puts the margin on the window's outer side. At the bottom or right, a thickness of 30, a tab
    // height of 24 and a margin of 2 give 4, which leaves 2 beyond the tab.
    const int cross = d->location == KyTop || d->location == KyLeft
                          ? margin
                          : KyStyle::metric(KyStyle::AHTabBarThickness, this) - KyStyle::metric(KyStyle::AHTabHeight, this) - margin;
    for (int k = 0; k < shown.size(); ++k) {
        KyAutoHideTab* tab = shown.at(k);
        if (k >= d->firstVisible && k < d->visibleEnd) {
            tab->move(d->vertical ? QPoint(cross, pos) : QPoint(pos, cross));
            pos += tabLength(tab);
            // A tab past the end of the bar's room is not shown.
            const QRect r = tab->geometry();
            tab->setVisible((d->vertical ? r.bottom() : r.right()) <= getVisibleLength());
        } else {
            tab->hide();
        }
    }
}

void KyAutoHideTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // Replaces the flags from initFrom(), so the style sees just the edge.
    option.state = edgeFlag(d->location);
    if (d->vertical) {
        // After the turn, x runs down the bar and y from its right side to its left, so the style
        // can draw a vertical bar as if it were horizontal.
        painter.save();
        painter.translate(width(), 0);
        painter.rotate(90);
        // The painter fills areas: turned a quarter, the area from 0 to the bar's width across
        // covers the bar from its first column to its last.
        option.rect = QRect(0, 0, height(), width());
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::AHTabBar), &option, &painter, this);
        painter.restore();
    } else {
        option.rect = rect();
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::AHTabBar), &option, &painter, this);
    }

    // The zones of the tab whose pane shows lie on top of its neighbours'.
    const QList<KyAutoHideTab*> shown = displayedTabs();
    KyAutoHideTab* front = nullptr;
    for (KyAutoHideTab* tab : std::as_const(d->tabs)) {
        if (tab->getPane() && tab->getPane()->isVisible()) {
            // Held back and painted last, because neighbouring zones overlap and the later one
            // covers the earlier.
            front = tab;
            continue;
        }
        tab->update();
        paintZones(painter, tab, int(shown.indexOf(tab)));
    }
    if (front) {
        front->update();
        paintZones(painter, front, int(shown.indexOf(front)));
    }
}

void KyAutoHideTabBar::paintZones(QPainter& painter, KyAutoHideTab* tab, int displayPos)
{
    if (!tab || tab->isHidden())
        return;
    const QRect r = tab->geometry();
    const int tabH = KyStyle::metric(KyStyle::AHTabHeight, this);
    const int pre = KyStyle::metric(KyStyle::AHPreTabWidth, this);
    const int post = KyStyle::metric(KyStyle::AHPostTabWidth, this);
    const int firstPre = KyStyle::metric(KyStyle::AHFirstPreTabWidth, this);
    QStyleOption option;
    option.initFrom(this);
    option.state = edgeFlag(d->location);
    if (tab->cursorInside())
        option.state |= QStyle::State_MouseOver;
    // The focus flag tells the style that the tab's pane shows; it has nothing to do with keyboard
    // focus.
    if (tab->getPane() && tab->getPane()->isVisible())
        option.state |= QStyle::State_HasFocus;
    const bool first = displayPos == 0;
    auto zone = [&](KyStyle::StylePrimitive primitive, const QRect& rect) {
        option.rect = rect;
        style()->drawPrimitive(QStyle::PrimitiveElement(primitive), &option, &painter, this);
    };
    painter.save();
    int lead = r.left();
    int trail = r.right();
    QRect across(0, r.top(), 0, tabH);
    if (d->vertical) {
        // Same turn as in paintEvent(), with the origin at the tab's right edge: lead and trail
        // become its top and bottom, and the zones grow leftwards from y = 0.
        painter.translate(r.right() + 1, 0);
        painter.rotate(90);
        lead = r.top();
        trail = r.bottom();
        across = QRect(0, 0, 0, tabH);
    }
    // Goes by display position, so on a scrolled bar the first tab in view gets the ordinary zone.
    if (first)
        zone(KyStyle::AHFirstPreTab, QRect(lead - firstPre, across.top(), firstPre, tabH));
    else
        zone(KyStyle::AHPreTab, QRect(lead - pre, across.top(), pre, tabH));
    zone(KyStyle::AHPostTab, QRect(trail + 1, across.top(), post, tabH));
    painter.restore();
}

void KyAutoHideTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measure();
}

bool KyAutoHideTabBar::eventFilter(QObject* watched, QEvent* event)
{
    // A new style reaches the bar and its tabs in no fixed order: the tabs' new lengths count
    // only once they are known, and a tab that now passes the bar's visible length is hidden.
    auto* tab = qobject_cast<KyAutoHideTab*>(watched);
    if (event->type() == QEvent::Resize && tab && d->tabs.contains(tab)) {
        // Moves the tabs within the range already measured; the range itself changes with the next
        // measure().
        placeTabs();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void KyAutoHideTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        const int thickness = KyStyle::metric(KyStyle::AHTabBarThickness, this);
        if (d->vertical)
            setFixedWidth(thickness);
        else
            setFixedHeight(thickness);
        placeTabs();
        update();
    }
    QWidget::changeEvent(event);
}
