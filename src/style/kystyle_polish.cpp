// Polishing widgets for a style definition's drawing, and the hover tracking of the controls it
// draws hovered. Without a definition the base style polishes alone.
#include "style/kystyle.h"
#include "style/kystyle_p.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

namespace {

// The tool tips' colours: the text colour behind the background colour.
QPalette kyTipPalette(const QPalette& colors)
{
    // Both colours come from the active group, but setBrush() without a group writes all groups,
    // so a tip looks the same whether its window is active or not.
    QPalette tip = colors;
    const QColor text = colors.color(QPalette::Active, QPalette::Text);
    const QColor background = colors.color(QPalette::Active, QPalette::Window);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::ToolTipBase})
        tip.setBrush(role, QBrush(text));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ToolTipText})
        tip.setBrush(role, QBrush(background));
    return tip;
}

// The controls whose enter and leave the style watches, beside scroll bars, headers and tab bars.
bool kyFiltersControl(const QWidget* widget)
{
    // polish() and unpolish() both ask this function, so a kind added here gets its filter
    // installed and removed alike. inherits() compares class names and needs no header of those
    // classes.
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractButton*>(widget)
           || qobject_cast<const QLineEdit*>(widget) || widget->inherits("KyColorWgt") || widget->inherits("KySlider")
           || widget->inherits("KyWidgetGroupBar");
}

// The widgets that are drawn hovered while the mouse is over them.
bool kyTracksHover(const QWidget* widget)
{
    // Line edits are absent because eventFilter() deals with them earlier, marking the combo box
    // around them instead.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
           || widget->inherits("QSplitter") || widget->inherits("KyColorWgt") || widget->inherits("KyWidgetGroupBar");
}

// The header whose sections a watched object shows: the header, or its viewport.
QHeaderView* kyHeaderOf(QObject* watched)
{
    if (auto* header = qobject_cast<QHeaderView*>(watched))
        return header;
    auto* header = qobject_cast<QHeaderView*>(watched->parent());
    // The viewport test keeps other children of a header from being taken for the header itself.
    return header && header->viewport() == watched ? header : nullptr;
}

void kyUpdateSection(QHeaderView* header, int section)
{
    // Section -1 stands for no section, so callers can pass the old and the new index without
    // checking them.
    if (!header || section < 0)
        return;
    // The position is relative to the viewport and already includes scrolling. The rectangle spans
    // the full thickness of the header across its orientation.
    const int at = header->sectionViewportPosition(section);
    const int size = header->sectionSize(section);
    header->viewport()->update(header->orientation() == Qt::Horizontal ? QRect(at, 0, size, header->height())
                                                                       : QRect(0, at, header->width(), size));
}

} // namespace

void KyStyle::polish(QPalette& palette)
{
    if (!hasDefinition()) {
        QProxyStyle::polish(palette);
        return;
    }
    // Roles 0 to 15 run from WindowText to LinkVisited. Later ones, such as AlternateBase and the
    // tool tip roles, keep what the palette came with.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
        for (int role = 0; role < 16; ++role)
            palette.setColor(group, QPalette::ColorRole(role), d->colors.color(group, QPalette::ColorRole(role)));
}

// The base style polishes first, so the settings below win. The branches that return early also
// skip the background step at the end. Polishing twice does not double a filter, since Qt moves
// one already installed to the front.
void KyStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (!hasDefinition() || !widget)
        return;
    if (widget->inherits("QTipLabel")) {
        widget->setPalette(kyTipPalette(d->colors));
        // The filter puts this palette back when a palette change replaces it; see eventFilter().
        widget->installEventFilter(this);
        return;
    }
    if (qobject_cast<QToolBar*>(widget)) {
        widget->setBackgroundRole(QPalette::Window);
        widget->setAutoFillBackground(true);
        return;
    }
    if (qobject_cast<QScrollBar*>(widget)) {
        // Promises Qt that the widget paints all its pixels, so nothing is erased beneath it
        // first.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        widget->installEventFilter(this);
        return;
    }
    if (widget->inherits("KyViewportMgr")) {
        widget->setBackgroundRole(QPalette::Dark);
        widget->setAutoFillBackground(true);
        return;
    }
    if (kyFiltersControl(widget)) {
        widget->installEventFilter(this);
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        // The header's mouse moves reach its viewport.
        header->setMouseTracking(true);
        // Without tracking, moves arrive only while a button is held, and the section under the
        // mouse could not be followed.
        header->viewport()->setMouseTracking(true);
        header->installEventFilter(this);
        header->viewport()->installEventFilter(this);
    } else if (qobject_cast<QTabBar*>(widget)) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        stack->setLineWidth(3);
    } else if (auto* tree = qobject_cast<QTreeView*>(widget)) {
        tree->setIndentation(pixelMetric(PixelMetric(TreeStepSize), nullptr, tree));
    }
    // A window has no parent background to show through, so the step below is not for it.
    if (widget->isWindow()) {
        if (qobject_cast<QMenu*>(widget))
            widget->setAttribute(Qt::WA_OpaquePaintEvent);
        return;
    }
    // A widget on a parent that paints no background of its own paints its own.
    const QWidget* parent = widget->parentWidget();
    // Such a parent gets no background from Qt, so a child relying on it could show stale pixels.
    if (parent && parent->testAttribute(Qt::WA_OpaquePaintEvent)) {
        widget->setBackgroundRole(QPalette::Window);
        widget->setAutoFillBackground(true);
        widget->setPalette(QApplication::palette());
    }
}

void KyStyle::unpolish(QWidget* widget)
{
    if (hasDefinition() && widget) {
        if (qobject_cast<QMenuBar*>(widget)) {
            // A default palette sets no roles, which lets the widget inherit its colours again.
            widget->setPalette(QPalette());
        } else {
            if (widget->inherits("QTipLabel")) {
                widget->removeEventFilter(this);
                widget->setPalette(QPalette());
            } else if (qobject_cast<QToolBar*>(widget) || qobject_cast<QMenu*>(widget)) {
                widget->setBackgroundRole(QPalette::Button);
            } else if (qobject_cast<QLineEdit*>(widget)) {
                widget->setPalette(QPalette());
            }
            // The tool tip label is a window itself, so its filter was already removed above.
            if (!widget->isWindow()) {
                if (kyFiltersControl(widget) || qobject_cast<QScrollBar*>(widget)) {
                    widget->removeEventFilter(this);
                } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
                    header->setMouseTracking(false);
                    header->viewport()->setMouseTracking(false);
                    header->removeEventFilter(this);
                    header->viewport()->removeEventFilter(this);
                } else if (qobject_cast<QTabBar*>(widget)) {
                    widget->setMouseTracking(false);
                    widget->removeEventFilter(this);
                }
            }
        }
    }
    // The base style goes last, the reverse of the order in polish().
    QProxyStyle::unpolish(widget);
}

// Returning true swallows the event, false passes it on to the widget. The order of the branches
// matters: moves and palette changes must be handled before the test that drops all but four event
// types.
bool KyStyle::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !hasDefinition())
        return QProxyStyle::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    QHeaderView* header = kyHeaderOf(watched);
    if (header && type == QEvent::MouseMove) {
        // Only the sections that change are repainted. The move goes on to the header, which
        // resizes and moves its sections by it.
        const int section = header->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Going from section 2 to 3 repaints both, a move within 3 repaints nothing, and a move
        // past the last section gives -1 and repaints only 3.
        if (section != d->hoveredSection) {
            kyUpdateSection(header, d->hoveredSection);
            kyUpdateSection(header, section);
            d->hoveredSection = section;
        }
        return false;
    }
    if (widget->inherits("QTipLabel")
        && (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange)) {
        const QPalette tip = kyTipPalette(d->colors);
        // setPalette() sends another palette change, which comes back through this filter. The
        // comparison ends that recursion, as the palette matches the second time.
        if (widget->palette() != tip) {
            qWarning("Got tiplabel palette change");
            widget->setPalette(tip);
        }
        return true;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        if (type == QEvent::MouseMove) {
            const int tab = tabs->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // tabAt() gives -1 between or beside tabs, which counts as a change too. The whole bar
            // is repainted, but only when the index differs.
            if (tab != d->hoveredTab) {
                d->hoveredTab = tab;
                tabs->update();
            }
        }
        return hoverEvent(tabs, event);
    }
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseButtonRelease && type != QEvent::Paint)
        return false;
    if (header) {
        if (type == QEvent::Enter) {
            d->hoveredHeader = header;
            // An index left by another header would be meaningless here. From -1 the first move
            // repaints just the section entered.
            d->hoveredSection = -1;
        } else if (type == QEvent::Leave) {
            d->hoveredHeader = nullptr;
            // Must come before the reset, because an update for -1 does nothing. The repaint
            // itself is only queued and runs once both marks are cleared.
            kyUpdateSection(header, d->hoveredSection);
            d->hoveredSection = -1;
        }
        return false;
    }
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        // While the slider is dragged, the leave below is ignored so that the bar stays hovered
        // off its own area. The release outside the bar then ends the hovering, and no further
        // leave is needed for it.
        if (type == QEvent::MouseButtonRelease && d->hoveredWidget == bar
            && !bar->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            d->hoveredWidget = nullptr;
            bar->update();
            return false;
        }
        if (type == QEvent::Leave && bar->isSliderDown())
            return false;
        return hoverEvent(bar, event);
    }
    if (qobject_cast<QLineEdit*>(widget)) {
        // The edit field of an editable combo box shows the box hovered.
        if (auto* combo = qobject_cast<QComboBox*>(widget->parentWidget())) {
            // The combo box is what must be enabled, since it is the one drawn hovered. A line
            // edit with any other parent gets no mark.
            if (type == QEvent::Enter && combo->isEnabled())
                d->hoveredWidget = combo;
            else if (type == QEvent::Leave && d->hoveredWidget == combo)
                d->hoveredWidget = nullptr;
            if (type == QEvent::Enter || type == QEvent::Leave)
                combo->update();
        }
        return false;
    }
    // Tested before kyTracksHover(), which also accepts these buttons and would repaint them whole
    // on each enter and leave.
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        // Painted whole by the style; the mouse coming or going changes only the indicator.
        if (type == QEvent::Paint) {
            paintToggleButton(widget);
            // Swallowing the paint event keeps the button's own paintEvent() from drawing over
            // this.
            return true;
        }
        if (type == QEvent::Enter && widget->isEnabled()) {
            d->hoveredWidget = widget;
            widget->update(toggleIndicatorRect(widget));
        } else if (type == QEvent::Leave && d->hoveredWidget == widget) {
            d->hoveredWidget = nullptr;
            widget->update(toggleIndicatorRect(widget));
        }
        return false;
    }
    if (kyTracksHover(widget))
        return hoverEvent(widget, event);
    return false;
}

// Enter marks an enabled widget hovered, leave clears the mark; either repaints it.
bool KyStyle::hoverEvent(QWidget* widget, QEvent* event)
{
    if (event->type() == QEvent::Enter && widget->isEnabled()) {
        // One mark serves all widgets of the style. A leave clears it only if the widget still
        // holds it, so if B was entered before A's leave arrives, B stays hovered.
        d->hoveredWidget = widget;
        widget->update();
    } else if (event->type() == QEvent::Leave && d->hoveredWidget == widget) {
        d->hoveredWidget = nullptr;
        widget->update();
    }
    // The widget still gets the event for its own handling.
    return false;
}
