/*
 * Arranges child widgets and painted separators in a row by hand, without a QLayout, and passes
 * clicks on its own surface on to a button. Adding, hiding or showing an item runs updateLayout,
 * which sums the widths of the visible items into the minimum width; doLayout then spreads the
 * spare width and stores a rect for each visible item. Painting and hit testing both read those
 * rects, so a layout pass has to come before them. The style supplies the metrics, the drawing and
 * an optional mask.
 */
#include "interface/kybuttonbar.h"

#include "style/kystyle.h"

#include <QtGui/QBitmap>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStyleOption>

#include <new>
#include <vector>

// One entry of the bar: a widget, or a separator without one.
struct KyButtonBarItem
{
    int id = 0;
    bool visible = true;
    QWidget* widget = nullptr;
    KyButtonBar::SeparatorType type = KyButtonBar::VerticalDivider;
    // Set by doLayout in the bar's coordinates; paintEvent and activateButton read it.
    QRect rect;
};

namespace {

unsigned int kySeparatorPrimitive(KyButtonBar::SeparatorType type)
{
    switch (type) {
    case KyButtonBar::RightDivider:
        return KyStyle::ButtonBarRightDiv;
    case KyButtonBar::LeftDivider:
        return KyStyle::ButtonBarLeftDiv;
    default:
        return KyStyle::ButtonBarVerDiv;
    }
}

int kySeparatorWidth(KyButtonBar::SeparatorType type)
{
    return KyStyle::metric(type == KyButtonBar::VerticalDivider ? KyStyle::ButtonBarVerDivWidth
                                                                 : KyStyle::ButtonBarSlantDivWidth);
}

// A widget answers for itself, and isVisibleTo leaves out whether the bar is shown, so a bar still
// hidden can work out its width. A separator has no widget and relies on its own flag.
bool kyIsVisible(const KyButtonBarItem& item)
{
    return item.widget ? item.widget->isVisibleTo(item.widget->parentWidget()) : item.visible;
}

int kyWidth(const KyButtonBarItem& item)
{
    return item.widget ? item.widget->width() : kySeparatorWidth(item.type);
}

} // namespace

struct KyButtonBar::Private
{
    std::vector<KyButtonBarItem> items;
    // True from a left press on the bar until its release, so a release without such a press is
    // passed over.
    bool pressed = false;
};

KyButtonBar::KyButtonBar(QWidget* parent, const char* name)
    : QWidget(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QLatin1String(name));
    d->items.reserve(8);
    updateMinSize();
    createMask();
}

KyButtonBar::~KyButtonBar() = default;

void KyButtonBar::addWidget(QWidget* widget, int id)
{
    if (!widget)
        return;
    // Read before setParent, which hides the widget and would blur the difference. A widget not
    // shown yet counts as hidden too; the attribute singles out a deliberate hide.
    const bool hidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget->setParent(this);
    widget->move(0, 0);
    // A widget that was not hidden on purpose shows with the bar, also with a bar already shown.
    if (!hidden && isVisible())
        widget->show();
    KyButtonBarItem item;
    item.id = id;
    item.widget = widget;
    d->items.push_back(item);
    updateLayout();
}

void KyButtonBar::addSeparator(KyButtonBar::SeparatorType type, int id)
{
    KyButtonBarItem item;
    item.id = id;
    item.type = type;
    d->items.push_back(item);
    updateLayout();
}

void KyButtonBar::hideItem(int id)
{
    for (KyButtonBarItem& item : d->items) {
        if (item.id != id)
            continue;
        if (item.widget)
            item.widget->hide();
        item.visible = false;
        updateLayout();
        // The bar paints the separators itself, so moving them needs a repaint.
        update();
        return;
    }
}

void KyButtonBar::showItem(int id)
{
    for (KyButtonBarItem& item : d->items) {
        if (item.id != id)
            continue;
        if (item.widget)
            item.widget->show();
        item.visible = true;
        updateLayout();
        update();
        return;
    }
}

void KyButtonBar::updateMinSize()
{
    setMinimumSize(2 * KyStyle::metric(KyStyle::ButtonBarHMargin, this), KyStyle::metric(KyStyle::ButtonBarHeight, this));
}

void KyButtonBar::updateLayout()
{
    int width = 2 * KyStyle::metric(KyStyle::ButtonBarHMargin, this);
    for (const KyButtonBarItem& item : d->items) {
        if (kyIsVisible(item))
            width += kyWidth(item);
    }
    // This enlarges a bar that is too narrow, so the spare width does not go negative. doLayout
    // still has to follow, because an unchanged size brings no resize event.
    setMinimumWidth(width);
    doLayout();
}

void KyButtonBar::doLayout()
{
    const int n = int(d->items.size());
    // There are n + 1 gaps around n items, which also keeps the divisor above zero for an empty
    // bar. With width 200, minimum width 140 and 3 visible items the gap is 60 / 4 = 15.
    const int gap = (width() - minimumWidth()) / (n + 1);
    int x = KyStyle::metric(KyStyle::ButtonBarHMargin, this) + gap;
    for (KyButtonBarItem& item : d->items) {
        if (!kyIsVisible(item))
            continue;
        const int w = kyWidth(item);
        item.rect = QRect(x, 0, w, height());
        if (item.widget)
            item.widget->setGeometry(item.rect);
        x += w + gap;
    }
}

void KyButtonBar::createMask()
{
    if (style()->styleHint(QStyle::StyleHint(KyStyle::MaskButtonBar), nullptr, this) == 0) {
        clearMask();
        return;
    }
    // The size is at least 1 x 1 because a painter cannot start on a null pixmap. color0 stands
    // for pixels outside the mask, so what the style leaves unpainted is cut off.
    QPixmap pixmap(size().expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::color0);
    {
        // The inner block ends the painter before the pixmap is turned into the mask.
        QPainter painter(&pixmap);
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(0, 0, width(), height());
        option.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ButtonBarMask), &option, &painter, this);
    }
    setMask(QBitmap::fromPixmap(pixmap));
}

bool KyButtonBar::event(QEvent* event)
{
    // Qt posts this to a parent without a layout when a visible child's size hint or visibility
    // changes, so a button that grows or is hidden from outside gets a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        updateLayout();
        return true;
    }
    return QWidget::event(event);
}

void KyButtonBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    d->pressed = true;
}

void KyButtonBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !d->pressed) {
        event->ignore();
        return;
    }
    d->pressed = false;
    activateButton(event->position().toPoint());
}

void KyButtonBar::activateButton(const QPoint& pos)
{
    const int n = int(d->items.size());
    if (n == 0)
        return;
    // A click before the first item or past the last one counts for that end item.
    if (pos.x() < d->items.front().rect.left()) {
        activateButton(0, pos);
        return;
    }
    if (pos.x() > d->items.back().rect.right()) {
        activateButton(n - 1, pos);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (d->items[size_t(i)].rect.contains(pos)) {
            activateButton(i, pos);
            return;
        }
    }
}

void KyButtonBar::activateButton(int index, const QPoint& pos)
{
    const KyButtonBarItem& item = d->items[size_t(index)];
    int target = index;
    // A separator hands the click to the neighbour on the side of its dividing line that was hit.
    if (!item.widget) {
        const double dx = pos.x() - item.rect.left();
        const double dy = pos.y() - item.rect.top();
        const double w = item.rect.width();
        const double h = item.rect.height();
        switch (item.type) {
        case VerticalDivider:
            target = dx >= item.rect.width() / 2 ? index + 1 : index - 1;
            break;
        // The line rises from bottom left to top right. In a 20 x 40 rect, the point (5, 30) gives
        // 0.25 <= 0.25 and goes right; (5, 10) gives 0.75 <= 0.25, which is false, and goes left.
        case RightDivider:
            target = (h - dy) / h <= dx / w ? index + 1 : index - 1;
            break;
        // The line falls from top left to bottom right: in the same rect, (5, 30) gives 0.25 <
        // 0.75 and goes left.
        case LeftDivider:
            target = dx / w < dy / h ? index - 1 : index + 1;
            break;
        }
        // The outer side of a separator at either end leads to -1 or to the item count, where
        // there is no neighbour.
        if (target < 0 || target >= int(d->items.size()))
            return;
    }
    auto* button = qobject_cast<QAbstractButton*>(d->items[size_t(target)].widget);
    if (!button)
        return;
    // toggle() changes the checked state without emitting clicked(); animateClick() shows the
    // press and does emit it.
    if (button->isCheckable())
        button->toggle();
    else
        button->animateClick();
}

void KyButtonBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ButtonBar), &option, &painter, this);
    for (const KyButtonBarItem& item : d->items) {
        if (item.widget || !item.visible)
            continue;
        option.rect = item.rect;
        style()->drawPrimitive(QStyle::PrimitiveElement(kySeparatorPrimitive(item.type)), &option, &painter, this);
    }
}

void KyButtonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask is drawn for one exact size and the gaps depend on the width, so both are renewed.
    createMask();
    doLayout();
}

void KyButtonBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        updateMinSize();
        createMask();
    }
}
