/*
 * Keeps a tab strip, a list of panes and a widget stack in step, and lays the three parts out by
 * hand without a QLayout. Strip and list share one index, while the stack is addressed by widget,
 * so a tab change runs from the strip's currentChanged through setTab to the stack. The same class
 * switches its group between docked and auto-hidden and turns a held tab into a pane drag.
 * Whatever alters the panes, the style or the strip's height must end in updateMinimumSize, which
 * also feeds the dock window's minimum.
 */
#include "interface/kypanegrouptabwidget.h"

#include "actions/kyactionmenu.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockwindow.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanedrag.h"
#include "interface/kypanegrouptabbar.h"
#include "interface/kypanegrouptabbase.h"
#include "interface/kypanemgr.h"
#include "interface/kytabbarautohidebtn.h"
#include "interface/kytabbaroptionsbtn.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

// How far the pointer must move, on either axis, before a held tab becomes a pane drag. The
// strip keeps its own distance: the application's drag distance does not apply.
static constexpr int kyTabDragDistance = 7;

struct KyPaneGroupTabWidget::Private
{
    KyPaneGroupTabBar* tabs = nullptr;
    KyPaneGroupTabBase* base = nullptr;
    QStackedWidget* stack = nullptr;
    // Entry i belongs to tab i of the strip; both must change together, or setTab brings up the
    // wrong pane.
    QList<KyPane*> panes;
    bool minimized = false;
    QPushButton* ahButton = nullptr;
    bool autoHide = false;
    // Set while the group is folded away and null again once it is pinned, so that the next fold
    // looks up the bar of the edge the group is on by then.
    KyAutoHideTabBar* ahBar = nullptr;
    // In the strip's own coordinates, as are the move positions it is compared with.
    QPoint pressPoint;
    QPoint dragOffset;
    bool pressed = false;
    bool dragging = false;
};

KyPaneGroupTabWidget::KyPaneGroupTabWidget(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("PaneGroupTabWidget"));
    d->stack = new QStackedWidget(this);
    d->stack->setObjectName(QStringLiteral("PaneGroupWidgetStack"));
    applyStackFrame();
    d->base = new KyPaneGroupTabBase(this, "PaneGroupTabBase");
    d->tabs = new KyPaneGroupTabBar(this, "PaneGroupTabBar");
    d->tabs->setAutoFillBackground(true);
    d->tabs->installEventFilter(this);
    d->ahButton = d->tabs->getAHButton();
    // Checked means pinned, so the button always shows the opposite of autoHide.
    d->ahButton->setChecked(true);
    connect(d->tabs, &QTabBar::currentChanged, this, &KyPaneGroupTabWidget::setTab);
    connect(d->tabs, &KyPaneGroupTabBar::optionsBtnClicked, this, &KyPaneGroupTabWidget::showOptionsMenu);
    connect(d->tabs, &KyPaneGroupTabBar::autoHideBtnClicked, this, &KyPaneGroupTabWidget::doAutoHide);
    layoutChildren();
    updateMinimumSize();
}

KyPaneGroupTabWidget::~KyPaneGroupTabWidget() = default;

// A pane that is already a tab keeps its place: its present index is returned and the wanted one
// ignored.
int KyPaneGroupTabWidget::insertPane(KyPane* pane, int index)
{
    if (!pane)
        return -1;
    const int known = indexOf(pane);
    if (known >= 0)
        return known;
    if (index < 0 || index > d->panes.size())
        index = int(d->panes.size());
    d->panes.insert(index, pane);
    d->stack->insertWidget(index, pane);
    // The strip would report the first tab as current while the insertion is half done. With the
    // signal blocked, the stack is set by hand afterwards. The index is read back from the strip
    // because a tab inserted at or before the current one shifts it: with tab 0 current, an
    // insertion at 0 makes the current index 1.
    const QSignalBlocker blocker(d->tabs);
    d->tabs->insertTab(index, pane->objectName());
    d->stack->setCurrentWidget(d->panes.at(d->tabs->currentIndex()));
    updateMinimumSize();
    return index;
}

int KyPaneGroupTabWidget::removePane(KyPane* pane)
{
    const int index = indexOf(pane);
    if (index < 0)
        return -1;
    // The list must shrink before the strip does: removeTab can emit currentChanged with an index
    // that already counts without the removed tab, and setTab looks that index up here.
    d->panes.removeAt(index);
    d->stack->removeWidget(pane);
    // removeWidget neither deletes the pane nor gives it another parent, so the pane still lives
    // and is hidden here.
    pane->hide();
    d->tabs->removeTab(index);
    if (KyPane* current = getCurrentPane())
        d->stack->setCurrentWidget(current);
    updateMinimumSize();
    return index;
}

KyPaneGroupTabBar* KyPaneGroupTabWidget::getTabBar() const
{
    return d->tabs;
}

KyPaneGroupTabBase* KyPaneGroupTabWidget::getTabBase() const
{
    return d->base;
}

QStackedWidget* KyPaneGroupTabWidget::getStack() const
{
    return d->stack;
}

QPushButton* KyPaneGroupTabWidget::getOptionsButton() const
{
    return d->tabs->getOptionsButton();
}

// The strip sends -1 when its last tab goes; the stack is then left as it is.
void KyPaneGroupTabWidget::setTab(int which)
{
    if (which >= 0 && which < d->panes.size())
        d->stack->setCurrentWidget(d->panes.at(which));
}

void KyPaneGroupTabWidget::showPane(KyPane* pane)
{
    const int index = indexOf(pane);
    if (index < 0)
        return;
    setCurrentIndex(index);
    pane->show();
}

void KyPaneGroupTabWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= d->panes.size())
        return;
    d->tabs->setCurrentIndex(index);
    // Needed besides the strip's signal, which is not emitted when that tab was current already.
    d->stack->setCurrentWidget(d->panes.at(index));
}

int KyPaneGroupTabWidget::indexOf(const KyPane* pane) const
{
    return int(d->panes.indexOf(const_cast<KyPane*>(pane)));
}

int KyPaneGroupTabWidget::count() const
{
    return int(d->panes.size());
}

KyPane* KyPaneGroupTabWidget::getPane(int index) const
{
    return index >= 0 && index < d->panes.size() ? d->panes.at(index) : nullptr;
}

KyPane* KyPaneGroupTabWidget::getCurrentPane() const
{
    return getPane(currentIndex());
}

int KyPaneGroupTabWidget::currentIndex() const
{
    return d->panes.isEmpty() ? -1 : d->tabs->currentIndex();
}

void KyPaneGroupTabWidget::minimize()
{
    if (d->minimized)
        return;
    d->stack->hide();
    // Set before the call below, which reads it to leave the panes out of the minimum.
    d->minimized = true;
    updateMinimumSize();
}

void KyPaneGroupTabWidget::restore()
{
    if (!d->minimized)
        return;
    d->stack->show();
    d->minimized = false;
    updateMinimumSize();
}

bool KyPaneGroupTabWidget::isMinimized() const
{
    return d->minimized;
}

QPushButton* KyPaneGroupTabWidget::getAHButton() const
{
    return d->ahButton;
}

// Toggles between docked and auto-hidden. A click has already flipped the checkable button when
// this runs, so each early return sets it back to match the unchanged state.
void KyPaneGroupTabWidget::doAutoHide()
{
    KyPane* pane = getCurrentPane();
    KyPaneGroup* group = pane ? pane->getPaneGroup() : nullptr;
    // Only a docked group folds away.
    if (!group || (!d->autoHide && !group->isDocked())) {
        d->ahButton->setChecked(!d->autoHide);
        return;
    }
    if (!d->ahBar) {
        KyPaneMgr* mgr = group->getPaneMgr();
        KyMainWindow* window = mgr ? mgr->getMainWindow() : nullptr;
        // The bar is chosen by the edge of the area, so this must be read while the group is still
        // docked.
        KyDockArea* area = group->getArea();
        d->ahBar = window && area ? window->getAutoHideTabBar(area->location()) : nullptr;
        if (!d->ahBar) {
            d->ahButton->setChecked(!d->autoHide);
            return;
        }
        d->ahBar->resetMetrics();
    }
    if (!d->autoHide) {
        unsigned int barIndex = 0;
        // Runs from the last pane to the first, and the answer for the last one becomes the
        // group's bar index. With three panes, pane 2 is added with true and its answer kept;
        // panes 1 and 0 follow with false.
        for (int i = group->getNumPanes() - 1; i >= 0; --i) {
            const unsigned int answer = d->ahBar->addTab(group->getPane(i), i == group->getNumPanes() - 1);
            if (i == group->getNumPanes() - 1)
                barIndex = answer;
        }
        group->setAutoHide(true);
        // On before the group leaves its area, so that leaving keeps the pin button.
        d->autoHide = true;
        group->toggleDock();
        group->hide();
        group->setAutoBarIndex(barIndex);
    } else {
        // The tabs come off while ahBar still points to the bar that holds them; it is cleared a
        // few lines below.
        for (int i = 0; i < group->getNumPanes(); ++i)
            d->ahBar->removeTab(group->getPane(i));
        group->setAutoHide(false);
        d->autoHide = false;
        d->ahBar = nullptr;
        group->dock(group->getArea(), group->getColumnNum());
        group->show();
        // The bar hid the panes; the pinned group shows its current one again.
        if (KyPane* current = getCurrentPane())
            current->show();
        group->setAutoBarIndex(0);
    }
}

// While the group is folded away, a hide block on the bar spans the life of the menu, so that
// moving the pointer into the menu does not count as leaving the group. The connection is unique
// because the same menu can be opened many times.
void KyPaneGroupTabWidget::showOptionsMenu()
{
    KyPane* pane = qobject_cast<KyPane*>(d->stack->currentWidget());
    KyActionMenu* menu = pane ? pane->getOptionsMenu() : nullptr;
    if (!menu)
        return;
    if (d->autoHide && d->ahBar) {
        d->ahBar->startTabHideBlock(pane);
        connect(menu->getMenu(), &QMenu::aboutToHide, d->ahBar, &KyAutoHideTabBar::endTabHideBlock,
                Qt::UniqueConnection);
    }
    menu->exec(QCursor::pos());
}

void KyPaneGroupTabWidget::showAHButton()
{
    d->ahButton->show();
}

void KyPaneGroupTabWidget::hideAHButton()
{
    // The button stays visible in an auto-hidden group, as it is the way to pin the group again.
    d->ahButton->setVisible(d->autoHide);
}

void KyPaneGroupTabWidget::setAHButtonOn(bool on)
{
    d->ahButton->setChecked(on);
}

bool KyPaneGroupTabWidget::isAHButtonShown() const
{
    // isHidden asks for the button's own flag; isVisible would also be false while a parent is not
    // on screen.
    return !d->ahButton->isHidden();
}

bool KyPaneGroupTabWidget::isAHButtonOn() const
{
    return d->ahButton->isChecked();
}

bool KyPaneGroupTabWidget::isAutoHideOn() const
{
    return d->autoHide;
}

KyAutoHideTabBar* KyPaneGroupTabWidget::getAHBar() const
{
    return d->ahBar;
}

QPoint KyPaneGroupTabWidget::getDragOffset() const
{
    return d->dragOffset;
}

bool KyPaneGroupTabWidget::event(QEvent* event)
{
    // A pane's minimum size or the strip's height changed: the group keeps room for them.
    if (event->type() == QEvent::LayoutRequest) {
        layoutChildren();
        updateMinimumSize();
        return true;
    }
    return QWidget::event(event);
}

void KyPaneGroupTabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void KyPaneGroupTabWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        applyStackFrame();
        layoutChildren();
        updateMinimumSize();
    }
}

void KyPaneGroupTabWidget::applyStackFrame()
{
    const int border = KyStyle::metric(KyStyle::PaneGroupBorder, this);
    if (border >= 1) {
        d->stack->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        d->stack->setLineWidth(border);
    } else {
        d->stack->setFrameStyle(QFrame::NoFrame);
    }
}

// Stacks strip, band and panes from the top down. With a strip of 24, a band of 4 overlapping by 1
// and a frame line of 1, the band starts at 23, y goes on to 27, and the stack starts at 26.
void KyPaneGroupTabWidget::layoutChildren()
{
    const QRect r = rect();
    int y = r.y();
    const int strip = d->tabs->minimumSizeHint().height();
    d->tabs->setGeometry(r.x(), y, r.width(), strip);
    y += strip;
    const int base = style()->pixelMetric(QStyle::PM_TabBarBaseHeight, nullptr, this);
    if (base > 0) {
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        d->base->setGeometry(r.x(), y - overlap, r.width(), base);
        d->base->show();
        y += base - overlap;
    } else {
        d->base->hide();
    }
    // The stack's frame reaches up over the band, so the two read as one edge.
    if (d->stack->frameShape() != QFrame::NoFrame)
        y -= d->stack->lineWidth();
    d->stack->setGeometry(r.x(), y, r.width(), r.height() - y);
    // The band overlaps the strip's lower edge, so the strip has to be on top.
    d->tabs->raise();
}

// The minimum is the largest need among the panes, not just that of the current one, so switching
// tabs never calls for more room. A largest need of 200 by 150 with a border of 1 gives 202 by
// 152; a strip of 24 and 3 visible rows of band make the height 179. Minimised, width and pane
// height drop to 0 and just strip and band count.
void KyPaneGroupTabWidget::updateMinimumSize()
{
    QSize size(0, 0);
    if (!d->minimized) {
        size = QSize(40, 40);
        const int border = 2 * KyStyle::metric(KyStyle::PaneGroupBorder, this);
        for (const KyPane* pane : std::as_const(d->panes)) {
            if (!pane)
                continue;
            // A pane's own minimum may be smaller than its layout needs; squeezed below that, the
            // layout would run past the pane's edge and its last rows could never be seen.
            QSize least = pane->minimumSize();
            if (const QLayout* layout = pane->layout())
                least = least.expandedTo(layout->totalMinimumSize());
            size = size.expandedTo(least + QSize(border, border));
        }
    }
    int height = size.height() + d->tabs->minimumSizeHint().height();
    const int base = style()->pixelMetric(QStyle::PM_TabBarBaseHeight, nullptr, this);
    if (base > 0)
        height += base - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    setMinimumSize(size.width(), height);
    // A window that was never shown hears nothing of its content's hints; the dock window's
    // minimum is built on this one.
    if (auto* window = qobject_cast<KyDockWindow*>(parentWidget()))
        window->setMinimumSize(window->calcMinSize());
}

bool KyPaneGroupTabWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->tabs) {
        trackTabDrag(event);
        // The strip's height follows its font and style, which it learns without telling anyone.
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:
            // Posted instead of sent: a filter runs before the strip handles the event, so its new
            // height is known only later.
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sees the mouse events before the strip does and consumes none, so pressing a tab still makes it
// current. By the first move the current tab is the one to drag. Auto-hidden groups have no tab
// drag.
void KyPaneGroupTabWidget::trackTabDrag(QEvent* event)
{
    if (d->autoHide)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        d->pressed = mouse->button() == Qt::LeftButton;
        if (d->pressed)
            d->pressPoint = mouse->position().toPoint();
        d->dragging = false;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            d->pressPoint = QPoint();
            d->dragOffset = QPoint();
            d->pressed = false;
            d->dragging = false;
        }
        break;
    case QEvent::MouseMove: {
        if (!d->pressed || d->dragging)
            break;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The vector from the press point to the tab's top-left corner: a tab at (80, 0) pressed
        // at (95, 10) gives (-15, -10).
        d->dragOffset = d->tabs->tabRect(d->tabs->currentIndex()).topLeft() - d->pressPoint;
        const QPoint moved = at - d->pressPoint;
        // A move of (6, 6) is still a click, while (7, 0) starts the drag.
        if (std::abs(moved.x()) < kyTabDragDistance && std::abs(moved.y()) < kyTabDragDistance)
            break;
        auto* pane = qobject_cast<KyPane*>(d->stack->currentWidget());
        if (!pane)
            break;
        // Set before exec, which runs its own event loop until the drop, so further moves of the
        // same press start no second drag. The next press clears it, even if the release went to
        // the drag.
        d->dragging = true;
        auto* drag = new KyPaneDrag(pane, this);
        drag->exec(Qt::MoveAction);
        drag->deleteLater();
        break;
    }
    default:
        break;
    }
}
