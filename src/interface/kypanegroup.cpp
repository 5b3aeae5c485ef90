/*
 * Holds a set of panes as tabs of a dock window, along with panes that belong to it but are
 * hidden. Inserting, showing, hiding and removing move a pane between the tab widget and the
 * hidden list and keep its group pointer in step. When the last tab goes, the group hides and
 * undocks itself. Auto-hiding is switched by the tab widget, while this class tracks the pointer
 * and runs the leave timer.
 */
#include "interface/kypanegroup.h"

#include "interface/kyautohidetab.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockareacolumn.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanedrag.h"
#include "interface/kypanegrouptabwidget.h"
#include "interface/kypanemgr.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QDropEvent>

struct KyPaneGroup::Private
{
    KyPaneMgr* mgr = nullptr;
    KyPaneGroupTabWidget* tabs = nullptr;
    // Members without a tab; a pane is either here or in the tab widget, not in both.
    QList<KyPane*> hidden;
    unsigned int autoBarIndex = 0;
    bool hovered = false;
    QTimer* timer = nullptr;
    // Not owned. A tab has to be taken out before it is destroyed, since anyoneHasFocus() calls
    // each one.
    QList<KyAutoHideTab*> ahTabs;
};

// How long the pointer may be off an auto-hidden group before it hides, in milliseconds.
static constexpr int kyPaneGroupLeaveDelay = 1000;

KyPaneGroup::KyPaneGroup(QWidget*, KyPaneMgr* mgr, const char* name)
    : KyDockWindow(mgr ? mgr->getMainWindow() : nullptr, QString::fromLatin1(name)), d(std::make_unique<Private>())
{
    d->mgr = mgr;
    d->timer = new QTimer(this);
    d->timer->setSingleShot(true);
    d->tabs = new KyPaneGroupTabWidget(this);
    d->tabs->hideAHButton();
    // The button being on means pinned, the opposite of auto-hide; setAutoHide() inverts its
    // argument for the same reason.
    d->tabs->setAHButtonOn(true);
    setWidget(d->tabs);
    setAcceptDrops(true);
    connect(this, &KyDockWindow::docked, d->tabs, &KyPaneGroupTabWidget::showAHButton);
    connect(this, &KyDockWindow::undocked, d->tabs, &KyPaneGroupTabWidget::hideAHButton);
}

KyPaneGroup::~KyPaneGroup()
{
    // The panes outlive their groups; they only forget this one.
    for (KyPane* pane : std::as_const(d->hidden))
        pane->setGroup(nullptr);
    for (int i = 0; i < d->tabs->count(); ++i)
        d->tabs->getPane(i)->setGroup(nullptr);
}

int KyPaneGroup::insertPane(KyPane* pane, int index)
{
    if (!pane) {
        qDebug("NULL pane in KyPaneGroup::insertPane.");
        return -1;
    }
    const int known = d->tabs->indexOf(pane);
    // A pane that already has a tab keeps its place, and the current tab does not change.
    if (known >= 0)
        return known;
    d->hidden.removeOne(pane);
    d->tabs->insertPane(pane, index);
    pane->setGroup(this);
    const int count = d->tabs->count();
    // An index outside the tabs selects the last one: after an insertion at -1 that makes three
    // tabs, this is 2.
    const int current = index >= 0 && index < count ? index : count - 1;
    d->tabs->setCurrentIndex(current);
    return current;
}

int KyPaneGroup::removePane(KyPane* pane)
{
    if (!pane) {
        qDebug("NULL pane in KyPaneGroup::removePane.");
        return -1;
    }
    // A pane taken out of an auto-hidden group keeps no tab on the bar.
    if (KyAutoHideTabBar* bar = getAHBar())
        bar->removeTab(pane);
    // The result is a position among the tabs or, for a hidden pane, in the hidden list; -1 means
    // the pane is not a member.
    int index = d->tabs->removePane(pane);
    if (index < 0) {
        index = int(d->hidden.indexOf(pane));
        if (index < 0)
            return -1;
        d->hidden.removeAt(index);
    }
    pane->setGroup(nullptr);
    if (d->tabs->count() > 0)
        update();
    else
        hideWhenEmpty();
    return index;
}

void KyPaneGroup::removeAllPanes()
{
    // doAutoHide() toggles, so calling it while auto-hide is on brings the group back before it is
    // emptied.
    if (isAutoHideOn())
        d->tabs->doAutoHide();
    // Each removal shortens the list, so taking the first entry until none is left reaches all of
    // them.
    while (!d->hidden.isEmpty())
        removePane(d->hidden.first());
    while (d->tabs->count() > 0)
        removePane(d->tabs->getPane(0));
}

void KyPaneGroup::setAutoBarIndex(unsigned int index)
{
    d->autoBarIndex = index;
}

unsigned int KyPaneGroup::getAutoBarIndex() const
{
    return d->autoBarIndex;
}

KyPaneGroupTabWidget* KyPaneGroup::getTabWidget() const
{
    return d->tabs;
}

KyPaneMgr* KyPaneGroup::getPaneMgr() const
{
    return d->mgr;
}

void KyPaneGroup::showPane(KyPane* pane)
{
    if (!pane) {
        qDebug("NULL pane in KyPaneGroup::showPane.");
        return;
    }
    // A pane shown out of a folded column brings the column back.
    if (auto* column = qobject_cast<KyDockAreaColumn*>(parentWidget()); column && isDocked() && column->isMinimized())
        column->restore();
    if (d->tabs->indexOf(pane) >= 0) {
        d->tabs->showPane(pane);
        return;
    }
    // A pane that is neither a tab nor hidden here belongs elsewhere and is left alone. A hidden
    // one returns as the last tab, not at its former position.
    if (!d->hidden.removeOne(pane))
        return;
    d->tabs->insertPane(pane, -1);
    pane->setGroup(this);
    d->tabs->showPane(pane);
}

void KyPaneGroup::hidePane(KyPane* pane)
{
    if (!pane) {
        qDebug("NULL pane in KyPaneGroup::hidePane()");
        return;
    }
    if (d->tabs->indexOf(pane) < 0)
        return;
    if (isAutoHideOn()) {
        // The pane leaves the group altogether; the rest folds away again.
        d->tabs->doAutoHide();
        removePane(pane);
        if (d->tabs->count() > 0)
            d->tabs->doAutoHide();
    } else {
        // The group pointer stays set, so the pane is still a member and showPane() can bring it
        // back.
        d->tabs->removePane(pane);
        d->hidden.append(pane);
    }
    if (d->tabs->count() == 0)
        hideWhenEmpty();
}

void KyPaneGroup::hideAllPanes()
{
    while (d->tabs->count() > 0)
        hidePane(d->tabs->getPane(0));
}

void KyPaneGroup::dockAndDoAutoHide(KyLocation location)
{
    KyMainWindow* window = d->mgr ? d->mgr->getMainWindow() : nullptr;
    KyDockArea* area = nullptr;
    if (window) {
        // Indexed by location, so the order has to match KyLocation from KyTop to KyRight; other
        // values give a null area.
        KyDockArea* areas[] = {window->getTopDockArea(), window->getBottomDockArea(), window->getLeftDockArea(),
                               window->getRightDockArea()};
        area = location >= KyTop && location <= KyRight ? areas[location] : nullptr;
    }
    dock(area, false);
    d->tabs->doAutoHide();
    d->tabs->showAHButton();
}

void KyPaneGroup::ahShowPane(KyPane* pane, QPoint pos, KyLocation location)
{
    // Framing the window anew may give it its size hint; it keeps the size it has.
    const QSize keep = size();
    showPane(pane);
    toggleStateForAH(location);
    setGeometry(QRect(pos, keep));
    show();
    raise();
}

void KyPaneGroup::ahHidePane()
{
    // Emitted first, so receivers still find the group visible.
    emit unpinnedAboutToHide();
    hide();
}

void KyPaneGroup::addAHTab(KyAutoHideTab* tab)
{
    if (tab && !d->ahTabs.contains(tab))
        d->ahTabs.append(tab);
}

void KyPaneGroup::removeAHTab(KyAutoHideTab* tab)
{
    if (tab)
        d->ahTabs.removeOne(tab);
}

int KyPaneGroup::getNumPanes() const
{
    return d->tabs->count() + int(d->hidden.size());
}

// Numbers the tabs first and the hidden panes after them: with three tabs and two hidden panes,
// index 4 is the second hidden one, and index 5 gives null.
KyPane* KyPaneGroup::getPane(int index) const
{
    const int shown = d->tabs->count();
    if (index >= 0 && index < shown)
        return d->tabs->getPane(index);
    return d->hidden.value(index - shown, nullptr);
}

int KyPaneGroup::getNumShownPanes() const
{
    return d->tabs->count();
}

KyPane* KyPaneGroup::getCurrentPane() const
{
    return d->tabs->getCurrentPane();
}

QVariant KyPaneGroup::getDragOffset() const
{
    return d->tabs->getDragOffset() - QPoint(3, 13);
}

bool KyPaneGroup::isAutoHideOn() const
{
    return d->tabs->isAutoHideOn();
}

void KyPaneGroup::setAutoHide(bool onOff)
{
    d->tabs->setAHButtonOn(!onOff);
}

KyAutoHideTabBar* KyPaneGroup::getAHBar() const
{
    return d->tabs->getAHBar();
}

// Focus here means the pointer is over the group, not keyboard focus.
bool KyPaneGroup::ahHasFocus() const
{
    return d->hovered;
}

QTimer* KyPaneGroup::getTimer() const
{
    return d->timer;
}

bool KyPaneGroup::anyoneHasFocus() const
{
    return d->hovered
           || std::any_of(d->ahTabs.cbegin(), d->ahTabs.cend(), [](const KyAutoHideTab* tab) { return tab->isHovered(); });
}

void KyPaneGroup::minimize()
{
    d->tabs->minimize();
    KyDockWindow::minimize();
}

void KyPaneGroup::restore()
{
    d->tabs->restore();
    KyDockWindow::restore();
}

void KyPaneGroup::closeEvent(QCloseEvent* event)
{
    // The tabs are hidden one by one before the base handles the close; without auto-hide they
    // stay members.
    hideAllPanes();
    KyDockWindow::closeEvent(event);
}

void KyPaneGroup::enterEvent(QEnterEvent* event)
{
    d->hovered = true;
    KyDockWindow::enterEvent(event);
}

void KyPaneGroup::leaveEvent(QEvent* event)
{
    d->hovered = false;
    // Each departure restarts the delay. Entering again does not stop the timer, so a handler of
    // its timeout has to ask anyoneHasFocus() before hiding.
    d->timer->start(kyPaneGroupLeaveDelay);
    KyDockWindow::leaveEvent(event);
}

// The empty body leaves the press accepted, so it reaches neither the dock window's handling nor
// the parent widget. The release below is treated alike.
void KyPaneGroup::mousePressEvent(QMouseEvent*)
{
}

void KyPaneGroup::mouseReleaseEvent(QMouseEvent*)
{
}

void KyPaneGroup::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag of this process can name one of its panes.
    if (event->source() && event->mimeData()->hasFormat(KyPaneDrag::mimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KyPaneGroup::dropEvent(QDropEvent* event)
{
    auto* source = qobject_cast<QWidget*>(event->source());
    if (!source || !event->mimeData()->hasFormat(KyPaneDrag::mimeType())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A tab dropped on its own group is accepted but stays where it is.
    if (source == this || isAncestorOf(source))
        return;
    if (KyPane* pane = KyPaneDrag::decodePanePtr(event->mimeData()))
        pane->moveToGroup(this);
}

// Only tabs count: hidden panes may still belong to the group, which therefore stays alive to hold
// them.
void KyPaneGroup::hideWhenEmpty()
{
    hide();
    undock();
}
