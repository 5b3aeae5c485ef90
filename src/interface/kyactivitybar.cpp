/*
 * Lays out, paints and handles the mouse for a bar of layout tabs, tool buttons, a status area and
 * a logo. Signals of the pane manager drive it: a changed layout list posts one deferred rebuild
 * of the tabs, while a changed active layout refills the buttons at once and then rebuilds the
 * tabs. Both paths end in placeRegions(), whose rectangles serve hit testing and repainting. Tips
 * reach the status area through showTip() and removeTip(), and paintEvent() finds the hovered tab,
 * which the mouse handlers read afterwards.
 */
#include "interface/kyactivitybar.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kyhelplinks.h"
#include "base/kyapp.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kyactivitybutton.h"
#include "interface/kyactivitytabbar.h"
#include "interface/kyhelpmgr.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kyprivaterefreshevent.h"
#include "interface/kyshareddoublebuffer.h"
#include "interface/kytooltipgroup.h"
#include "opengl/kyembeddedimage.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <new>

namespace {

// The status tip is a title, a backslash and a text; a tip that begins with its backslash, or
// holds none, has no title.
QString kyStatusTitle(const QString& tip)
{
    // For "Open\Opens a file" the backslash is at 4, so the title is "Open" and kyStatusText()
    // returns "Opens a file".
    const qsizetype slash = tip.indexOf(QLatin1Char('\\'));
    return slash >= 1 ? tip.left(slash) : QString();
}

QString kyStatusText(const QString& tip)
{
    const qsizetype slash = tip.indexOf(QLatin1Char('\\'));
    return slash >= 0 ? tip.mid(slash + 1) : tip;
}

int kyActivityBarHeight(const QWidget* widget)
{
    // The tool row starts under the bottom edge of the tabs, so the shared pixels count once: with
    // tabs of 20, a row of 30 and an overlap of 3 the bar is 47 high.
    return KyStyle::metric(KyStyle::ActivityTabHeight, widget) + KyStyle::metric(KyStyle::ActivityToolBarHeight, widget)
        - KyStyle::metric(KyStyle::ActivityTabBarOverlap, widget);
}

// The tool tip and, after a backslash, the status tip of a help entry, titled by its description.
void kyReadTips(const QString& label, QString& toolTip, QString& statusTip)
{
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    if (!help || !help->getTips(label, toolTip, statusTip))
        return;
    // The title goes in front only after getTips() has succeeded, so an entry that is not found
    // does not get a lone backslash as its tip.
    statusTip = help->getDescription(label) + QLatin1Char('\\') + statusTip;
}

} // namespace

struct KyActivityBar::Private
{
    QPixmap image;
    // Marks the selected tab only; the buttons come from the pane manager's active layout.
    int activeIndex = 0;
    KyPaneMgr* mgr = nullptr;
    // Not null while a refresh waits in the event queue. The queue owns the event, so it must not
    // be deleted here.
    KyPrivateRefreshEvent* pendingRefresh = nullptr;
    // Right end of the tabs and buttons, where the status area begins. The 100 holds until the
    // first rebuildTabs().
    int leftWidth = 100;
    QPixmap logo;
    QRect logoRect;
    QRect statusRect;
    QRect tabBarRect;
    // The tip now shown in the status area, which may come from the tip group, the status bar or
    // the bar itself. The two current tips below are those registered for the region under the
    // pointer.
    QString statusTip;
    QString currentToolTip;
    QString currentStatusTip;
    QString logoToolTip;
    QString logoStatusTip;
    QString tabsToolTip;
    QString tabsStatusTip;
    // Set by paintEvent() as it draws the tabs, so it tells whether the last painting showed a
    // highlight that still has to be cleared.
    bool tabHovered = false;
    // Every button ever made: the bar is their parent, and surplus ones wait hidden for reuse.
    QList<KyActivityButton*> buttons;
    KyActivityTabBar tabs;
};

KyActivityBar::KyActivityBar(KyPaneMgr* mgr, const char* name)
    : QWidget(mgr), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QLatin1String(name));
    // Every pixel is painted by the bar itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    d->mgr = mgr;
    d->logo = QPixmap::fromImage(kyFindEmbeddedImage("kavlogo"));
    setFixedHeight(kyActivityBarHeight(this));
    // Without tracking, move events would arrive only while a mouse button is held, and neither
    // the tab highlight nor the tips would follow the pointer.
    setMouseTracking(true);

    // The constructor builds no tabs or buttons itself; they appear once these signals arrive.
    // Without a manager the bar stays empty.
    if (mgr) {
        connect(mgr, &KyPaneMgr::layoutListChanged, this, &KyActivityBar::updateLayoutList);
        connect(mgr, &KyPaneMgr::activeLayoutChanged, this, &KyActivityBar::setActiveLayout);
    }
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        if (KyToolTipGroup* group = help->toolTipGroup()) {
            connect(group, &KyToolTipGroup::showTip, this, &KyActivityBar::showTip);
            connect(group, &KyToolTipGroup::removeTip, this, &KyActivityBar::removeTip);
        }
    }
    kyReadTips(QStringLiteral("KAVLogoLink"), d->logoToolTip, d->logoStatusTip);
    kyReadTips(QStringLiteral("ActivityTabs"), d->tabsToolTip, d->tabsStatusTip);
    // The window's prompts show in the status area, as its status bar stays hidden.
    if (mgr && mgr->parent() && mgr->parent()->inherits("KyMainWindow")) {
        // The cast goes only to QMainWindow, which is enough to reach the status bar. When a
        // message is cleared, messageChanged carries an empty text, and that empties the status
        // area too.
        QStatusBar* status = static_cast<QMainWindow*>(mgr->parent())->statusBar();
        connect(status, &QStatusBar::messageChanged, this, &KyActivityBar::showTip);
    }
    placeRegions();
}

KyActivityBar::~KyActivityBar()
{
    // The pending refresh, if any, is the event queue's: it is dropped with the receiver.
}

void KyActivityBar::setImage(const QPixmap& image)
{
    d->image = image;
    update();
}

int KyActivityBar::getNumTabs() const
{
    return d->tabs.getNumTabs();
}

const KyActivityTab* KyActivityBar::getTab(int which) const
{
    return d->tabs.getTab(which);
}

// Several changes in a row lead to one rebuild: while an event is pending, further calls return at
// once.
void KyActivityBar::updateLayoutList()
{
    if (d->pendingRefresh)
        return;
    d->pendingRefresh = new (std::nothrow) KyPrivateRefreshEvent(0);
    if (!d->pendingRefresh)
        throw QStringLiteral("Out of Memory");
    QCoreApplication::postEvent(this, d->pendingRefresh);
}

bool KyActivityBar::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type)) {
        // Cleared before the rebuild, since Qt deletes the event after delivery and a later change
        // of the list must be able to post a new one.
        d->pendingRefresh = nullptr;
        rebuildTabs();
        return true;
    }
    return QWidget::event(event);
}

// Reuses the buttons for the active layout's items from left to right. The argument only selects
// the tab to highlight, so a call with the stored index, as after a style change, lays everything
// out afresh.
void KyActivityBar::setActiveLayout(int which)
{
    d->activeIndex = which;
    const int tabHeight = KyStyle::metric(KyStyle::ActivityTabHeight, this);
    const int overlap = KyStyle::metric(KyStyle::ActivityTabBarOverlap, this);
    const int rowHeight = KyStyle::metric(KyStyle::ActivityToolBarHeight, this);
    const int buttonSize = KyStyle::metric(KyStyle::ActivityToolBtnSize, this);
    const int divExtent = KyStyle::metric(KyStyle::ActivityToolDivExtent, this);
    const int spacing = KyStyle::metric(KyStyle::ActivityToolSpacing, this);
    // Centres the buttons in the tool row, which starts at tabHeight - overlap. With tabs of 20,
    // an overlap of 3, a row of 30 and buttons of 22, the row starts at 17 and y is 4 - 3 + 20 =
    // 21, leaving 4 pixels above and below.
    const int y = (rowHeight - buttonSize) / 2 - overlap + tabHeight;
    int x = spacing;

    for (KyActivityButton* button : std::as_const(d->buttons)) {
        button->hide();
        // Also drops the old action, so that a surplus button stays connected to none.
        button->setAction(nullptr);
    }
    int next = 0;
    const auto place = [&](QAction* action, int width) {
        KyActivityButton* button = nullptr;
        // The first hidden button of the list; all are hidden, so they are taken in order.
        if (next < d->buttons.size()) {
            button = d->buttons.at(next);
        } else {
            button = new (std::nothrow) KyActivityButton(this);
            if (!button)
                throw QStringLiteral("Out of Memory");
            d->buttons.append(button);
        }
        ++next;
        button->setAction(action);
        // An icon or a divider keeps the given width; an action without an icon may need more for
        // its text.
        width = std::max(width, button->widthFor(width));
        button->setGeometry(x, y, width, buttonSize);
        button->show();
        // With a spacing of 2 and square buttons of 22, the buttons start at 2, 26 and 50.
        x += width + spacing;
    };

    KyPaneLayout* layout = d->mgr ? d->mgr->getActiveLayout() : nullptr;
    KyActionMgr* actions = KyActionMgr::instance();
    if (layout) {
        for (const KyActivityActionItem* item : layout->activityActionItemListIterator()) {
            switch (item->type()) {
            case KyActivityActionItem::Action:
                // An action that does not exist takes no room.
                if (QAction* action = actions ? actions->findAction(item->getAction()) : nullptr)
                    place(action, buttonSize);
                break;
            case KyActivityActionItem::CustomAction: {
                // A name that is not found gives a negative index and, like a missing built-in
                // action, leaves no gap.
                const int index = actions ? actions->findCustomAction(item->getAction()) : -1;
                if (index >= 0) {
                    if (QAction* action = actions->getCustomAction(index))
                        place(action, buttonSize);
                }
                break;
            }
            case KyActivityActionItem::Separator:
                place(nullptr, divExtent);
                break;
            }
        }
    }
    // Has to follow the placing of the buttons, because their right edges help to decide the left
    // width.
    rebuildTabs();
}

// Measures the tabs anew from the layouts' labels, then widens the left part if the buttons reach
// further. The regions are placed last because they depend on that width.
void KyActivityBar::rebuildTabs()
{
    QStringList labels;
    const int count = d->mgr ? d->mgr->getNumLayouts() : 0;
    for (int i = 0; i < count; ++i) {
        if (const KyPaneLayout* layout = d->mgr->getLayout(i))
            labels << layout->label();
    }
    // Both edges and both margins, less the overlap, which paintEvent() adds again to the painted
    // width. With edges of 8, margins of 4 and an overlap of 6 this is 8 + 8 + 8 - 6 = 18.
    const int extra = KyStyle::metric(KyStyle::ActivityTabLeft, this) + KyStyle::metric(KyStyle::ActivityTabRight, this)
        + 2 * KyStyle::metric(KyStyle::ActivityTabMargin, this) - KyStyle::metric(KyStyle::ActivityTabOverlap, this);
    d->leftWidth = d->tabs.rebuild(labels, fontMetrics(), extra);
    // Only the buttons in use count: surplus ones of a longer layout are hidden.
    for (const KyActivityButton* button : std::as_const(d->buttons)) {
        // isHidden() asks only whether the button itself was hidden. isVisible() would be false
        // for all of them while the bar is not yet on screen, and the width would come out too
        // small.
        if (!button->isHidden())
            d->leftWidth = qMax(d->leftWidth, button->geometry().right());
    }
    placeRegions();
    update();
}

// Must run again whenever the left width, the bar's size or the style changes, or clicks and
// partial repaints would use old rectangles.
void KyActivityBar::placeRegions()
{
    const int tabHeight = KyStyle::metric(KyStyle::ActivityTabHeight, this);
    d->tabBarRect = QRect(0, 0, d->leftWidth, tabHeight);
    // Always 200 pixels from the right edge, whatever the logo's width.
    d->logoRect = QRect(width() - 200, (height() - d->logo.height()) / 2, d->logo.width(), d->logo.height());
    // Spans the full height, because the tip's title is drawn in the tab row and its text in the
    // tool row below.
    d->statusRect = QRect(d->leftWidth, 0, KyStyle::metric(KyStyle::ActivityStatusLength, this), kyActivityBarHeight(this));
}

void KyActivityBar::showTip(const QString& tip)
{
    if (tip == d->statusTip)
        return;
    d->statusTip = tip;
    update(d->statusRect);
}

void KyActivityBar::removeTip()
{
    if (d->statusTip.isEmpty())
        return;
    d->statusTip.clear();
    update(d->statusRect);
}

void KyActivityBar::registerTips(const QString& toolTip, const QString& statusTip)
{
    // Called on every mouse move, so unchanged tips return early; otherwise the status tip would
    // be withdrawn and shown again with each pixel.
    if (toolTip == d->currentToolTip && statusTip == d->currentStatusTip)
        return;
    const bool hadTips = !d->currentToolTip.isEmpty() || !d->currentStatusTip.isEmpty();
    d->currentToolTip = toolTip;
    d->currentStatusTip = statusTip;
    // The tip group announces a widget's status tip when its tool tip shows (or at once when it
    // shows no delay); the bar's tips change while the pointer stays inside it, so the bar
    // announces and withdraws them itself where the group would not see the change.
    setToolTip(toolTip);
    setStatusTip(statusTip);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    KyToolTipGroup* group = help ? help->toolTipGroup() : nullptr;
    // The old tip goes before the new one is shown; in the other order removeTip() would clear the
    // new one.
    if (hadTips)
        removeTip();
    if (!statusTip.isEmpty() && group && !group->delay())
        showTip(statusTip);
}

void KyActivityBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (d->tabBarRect.contains(at)) {
        registerTips(d->tabsToolTip, d->tabsStatusTip);
        // The highlight depends on the cursor position at painting time, so each move over the
        // tabs asks for a repaint.
        update(d->tabBarRect);
    } else if (d->logoRect.contains(at)) {
        registerTips(d->logoToolTip, d->logoStatusTip);
    } else {
        registerTips(QString(), QString());
        // One repaint is enough: it finds no tab under the pointer and resets the flag, so further
        // moves outside cost nothing.
        if (d->tabHovered)
            update(d->tabBarRect);
    }
    QWidget::mouseMoveEvent(event);
}

void KyActivityBar::leaveEvent(QEvent* event)
{
    if (d->tabHovered)
        update(d->tabBarRect);
    QWidget::leaveEvent(event);
}

void KyActivityBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (d->tabBarRect.contains(at)) {
        const int which = d->tabs.tabAt(at.x());
        if (which >= 0) {
            if (d->mgr)
                d->mgr->setActiveLayout(which);
            return;
        }
        // Reached right of the last tab, when the buttons make the left part wider than the tabs.
        // Such a click changes the background image.
        if (d->mgr)
            d->mgr->loadNextActivityBarImage();
    } else if (d->logoRect.contains(at)) {
        // Nothing while the address setting is empty: the maker's site is never reached unasked.
        if (kyApp)
            kyApp->showURL(KyHelpLinks::webPageAddress(QString()));
    } else if (at.x() > d->statusRect.right() || at.y() < d->tabBarRect.bottom()) {
        if (d->mgr)
            d->mgr->loadNextActivityBarImage();
    }
    QWidget::mousePressEvent(event);
}

// Paints from back to front: bar, background image, logo, tool row, tabs. Rows outside the damaged
// area are skipped, so a new status tip need not redraw the whole bar.
void KyActivityBar::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    KySharedDoubleBuffer buffer(this, area);
    QPainter* painter = buffer.painter();
    if (!painter)
        return;
    QStyle* style = this->style();
    const auto primitive = [&](KyStyle::StylePrimitive which, const QRect& rect, QStyle::State state) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = rect;
        option.state = state;
        style->drawPrimitive(QStyle::PrimitiveElement(which), &option, painter, this);
    };
    const int w = width();
    const int tabHeight = KyStyle::metric(KyStyle::ActivityTabHeight, this);
    const int overlap = KyStyle::metric(KyStyle::ActivityTabBarOverlap, this);
    const int rowHeight = KyStyle::metric(KyStyle::ActivityToolBarHeight, this);
    const int statusLength = KyStyle::metric(KyStyle::ActivityStatusLength, this);
    const int textLoc = KyStyle::metric(KyStyle::ActivityTabTextLoc, this);
    const int leftSpace = KyStyle::metric(KyStyle::ActivityStatusLeftSpace, this);

    primitive(KyStyle::ActivityBar, rect(), QStyle::State_None);
    if (!d->image.isNull())
        painter->drawPixmap(w - d->image.width(), 0, d->image);
    if (d->logoRect.intersects(area))
        painter->drawPixmap(d->logoRect.topLeft(), d->logo);

    // The tool row first: the tabs cover its top pixels.
    const QRect toolRow(0, tabHeight - overlap, w, rowHeight);
    if (toolRow.intersects(area)) {
        // Starts one pixel inside the left part. With a left width of 100 both bars cover column
        // 99, and the tool bar, drawn second, keeps it.
        const QRect statusBar(d->leftWidth - 1, toolRow.top(), statusLength, toolRow.height());
        primitive(KyStyle::ActivityStatusBar, statusBar, QStyle::State_None);
        primitive(KyStyle::ActivityToolBar, QRect(0, toolRow.top(), d->leftWidth, toolRow.height()), QStyle::State_None);
        const QString text = kyStatusText(d->statusTip);
        if (!text.isEmpty()) {
            const KyTextStyle style = KyStyle::textStyleOf(KyStyle::TextStyle::ActivityStatus, this);
            painter->setFont(style.font);
            painter->setPen(style.color);
            const QRect inner = statusBar.adjusted(leftSpace, 0, -KyStyle::metric(KyStyle::ActivityStatusRightSpace, this), 0);
            painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        }
    }

    const QRect tabRow(0, 0, w, tabHeight);
    if (tabRow.intersects(area)) {
        primitive(KyStyle::ActivityTabBar, d->tabBarRect, QStyle::State_None);
        // Starts from false on each painting of the row, and drawTab() sets it again if a tab lies
        // under the cursor.
        d->tabHovered = false;
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        const int tabOverlap = KyStyle::metric(KyStyle::ActivityTabOverlap, this);
        const int textLeft = KyStyle::metric(KyStyle::ActivityTabMargin, this) + KyStyle::metric(KyStyle::ActivityTabLeft, this);
        const auto drawTab = [&](int i) {
            const KyActivityTab* tab = d->tabs.getTab(i);
            QStyle::State state = QStyle::State_None;
            // Tests the tab's own extent, without the overlap painted to its left, so those pixels
            // do not highlight it.
            if (QRect(tab->x, 0, tab->width, tabHeight).contains(cursor)) {
                d->tabHovered = true;
                state |= QStyle::State_MouseOver;
            }
            if (i == d->activeIndex)
                state |= QStyle::State_Selected;
            // Reaches left over the neighbour but keeps the right edge: a tab at 60 with width 50
            // and an overlap of 6 is painted from 54 with width 56, and both end at 109.
            const QRect painted(tab->x - tabOverlap, 0, tab->width + tabOverlap, tabHeight);
            primitive(KyStyle::ActivityTabBarTab, painted, state);
            const KyTextStyle style = KyStyle::textStyleOf(KyStyle::TextStyle::ActivityTabBarTab, this, unsigned(state));
            painter->setFont(style.font);
            painter->setPen(style.color);
            painter->drawText(painted.left() + textLeft, textLoc, tab->label);
        };
        // The active tab last, so that it lies over both its neighbours.
        const int count = d->tabs.getNumTabs();
        // Going from right to left, each inactive tab covers the part that its right neighbour
        // pushes over it. With three tabs and the middle one active the order is 2, 0, 1.
        for (int i = count - 1; i >= 0; --i) {
            if (i != d->activeIndex)
                drawTab(i);
        }
        // The index can lie outside the list, for instance when the tabs were rebuilt with fewer
        // layouts; getTab() would then give null, which drawTab() does not check.
        if (d->activeIndex >= 0 && d->activeIndex < count)
            drawTab(d->activeIndex);
        const QString title = kyStatusTitle(d->statusTip);
        if (!title.isEmpty()) {
            const KyTextStyle style = KyStyle::textStyleOf(KyStyle::TextStyle::ActivityTool, this);
            painter->setFont(style.font);
            painter->setPen(style.color);
            painter->drawText(d->leftWidth + leftSpace, textLoc, title);
        }
    }
}

void KyActivityBar::resizeEvent(QResizeEvent* event)
{
    // The logo is placed from the right edge, so its rectangle moves with the width.
    placeRegions();
    QWidget::resizeEvent(event);
}

void KyActivityBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        // Heights, button sizes and fonts can all differ in the new style. The height is set
        // first, as the logo is centred in it; the active layout is then laid out again with its
        // index unchanged.
        setFixedHeight(kyActivityBarHeight(this));
        placeRegions();
        setActiveLayout(d->activeIndex);
    }
    QWidget::changeEvent(event);
}
