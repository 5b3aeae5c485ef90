// The toolkit's controls that a definition composes from its primitives: scroll bars and progress
// bars, laid out by the definition's metrics.
#include "style/kystyle.h"

#include "style/kystyleprimitive.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <algorithm>

namespace {

// The old toolkit's primitives of a scroll bar, by their values in the tables.
constexpr unsigned int kyScrollBarAddLine = 0x25;
constexpr unsigned int kyScrollBarSubLine = 0x26;
constexpr unsigned int kyScrollBarAddPage = 0x27;
constexpr unsigned int kyScrollBarSubPage = 0x28;
constexpr unsigned int kyScrollBarSlider = 0x29;
constexpr unsigned int kyScrollBarFirst = 0x2A;
constexpr unsigned int kyScrollBarLast = 0x2B;
constexpr unsigned int kyFocusRect = 0x5;
constexpr unsigned int kyArrowDown = 0x7;
// The old toolkit's "down" flag of a pressed part.
constexpr unsigned int kyStyleDown = 0x40;

} // namespace

void KyStyle::drawTablePrimitive(unsigned int primitive, const QStyleOption* option, const QRect& rect, State state,
                                 QPainter* painter, const QWidget* widget) const
{
    QStyleOption part = *option;
    part.rect = rect;
    part.state = state;
    drawDefinitionPrimitive(getPrimitive(primitive), &part, painter, widget, false);
}

QRect KyStyle::scrollBarRect(const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar)
        return QRect();
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect r = bar->rect;
    const int extent = pixelMetric(PixelMetric(ScrollBarWidth), option, widget);
    const int addLength = pixelMetric(PixelMetric(ScrollBarAddLineLength), option, widget);
    const int subLength = pixelMetric(PixelMetric(ScrollBarSubLineLength), option, widget);
    const int overlap = pixelMetric(PixelMetric(ScrollBarSliderOverlap), option, widget);
    const int length = horizontal ? r.width() : r.height();
    const int groove = std::max(0, length - subLength - addLength);
    // The slider's length: the whole groove for an empty range, and for a range whose divisor
    // would be 0 or less (a negative page step), so that nothing divides by zero.
    int slider = groove;
    const qint64 range = qint64(bar->maximum) - qint64(bar->minimum);
    const qint64 divisor = range + qint64(bar->pageStep);
    if (range != 0 && divisor > 0 && bar->pageStep > 0) {
        slider = int(std::min<qint64>(qint64(bar->pageStep) * groove / divisor, groove));
        const int minimum = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        if (slider < minimum || range >= 0x40000000)
            slider = std::min(minimum, groove);
    }
    const int start = range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                          groove - slider, bar->upsideDown)
                                : 0;
    const auto along = [&](int position, int size) {
        return horizontal ? QRect(r.left() + position, r.top(), size, extent)
                          : QRect(r.left(), r.top() + position, extent, size);
    };
    switch (subControl) {
    case SC_ScrollBarAddLine:
        return along(length - addLength, addLength);
    case SC_ScrollBarSubLine:
        // Both line buttons sit at the far end.
        return along(length - subLength - addLength, subLength);
    case SC_ScrollBarSubPage:
        return along(0, start + overlap);
    case SC_ScrollBarAddPage:
        return along(start + slider - overlap - 1, groove - slider - start + overlap + 1);
    case SC_ScrollBarSlider:
        return along(start, slider);
    case SC_ScrollBarGroove:
        return horizontal ? QRect(r.left(), r.top(), groove, r.height()) : QRect(r.left(), r.top(), r.width(), groove);
    default:
        // The base style's answer for the rest would divide by the same sum that may be 0 here;
        // today's scroll bars have no other parts.
        return QRect();
    }
}

void KyStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar || !painter)
        return;
    // The bar's own flags: its orientation, and enabled while it has a range.
    State flags = State_None;
    if (bar->orientation == Qt::Horizontal)
        flags |= State_Horizontal;
    if (bar->minimum != bar->maximum)
        flags |= State_Enabled;
    const struct
    {
        SubControl sub;
        unsigned int primitive;
    } parts[] = {
        {SC_ScrollBarSubLine, kyScrollBarSubLine}, {SC_ScrollBarAddLine, kyScrollBarAddLine},
        {SC_ScrollBarSubPage, kyScrollBarSubPage}, {SC_ScrollBarAddPage, kyScrollBarAddPage},
        {SC_ScrollBarFirst, kyScrollBarFirst},     {SC_ScrollBarLast, kyScrollBarLast},
    };
    QStyleOption plain;
    plain.palette = option->palette;
    plain.direction = option->direction;
    for (const auto& part : parts) {
        if (!(bar->subControls & part.sub))
            continue;
        const QRect rect = scrollBarRect(option, part.sub, widget);
        if (!rect.isValid())
            continue;
        const State state = bar->activeSubControls == part.sub ? flags | State(kyStyleDown) : flags;
        drawTablePrimitive(part.primitive, &plain, rect, state, painter, widget);
    }
    const QRect slider = scrollBarRect(option, SC_ScrollBarSlider, widget);
    if ((bar->subControls & (SC_ScrollBarSlider | SC_ScrollBarSubPage | SC_ScrollBarAddPage)) && slider.isValid()) {
        const State state = bar->activeSubControls == SC_ScrollBarSlider ? flags | State(kyStyleDown) : flags;
        drawTablePrimitive(kyScrollBarSlider, &plain, slider, state, painter, widget);
        if (bar->state & State_HasFocus)
            drawTablePrimitive(kyFocusRect, &plain, slider.adjusted(2, 2, -2, -2), State_None, painter, widget);
    }
}

void KyStyle::drawProgressBarContents(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar || !painter)
        return;
    QRect r = subElementRect(SE_ProgressBarContents, option, widget);
    const qint64 total = qint64(bar->maximum) - qint64(bar->minimum);
    const qint64 progress = qint64(bar->progress) - qint64(bar->minimum);
    if (total > 0) {
        const double fraction = double(progress) / double(total);
        if (fraction <= 0.0)
            return;
        const int width = int(std::min(fraction * r.width(), double(r.width())));
        if (width <= 1)
            return;
        r.setWidth(width);
    } else {
        // A busy bar: its progress is where the chunk ends, as the widget's x.
        const int end = int(std::clamp<qint64>(bar->progress, -0x3fffffff, 0x3fffffff));
        r.setLeft(end - 2 * pixelMetric(PixelMetric(ButtonHeight), option, widget));
        r.setRight(end);
    }
    QStyleOption part = *option;
    part.rect = r;
    drawPrimitive(PrimitiveElement(ProgressBarContents), &part, painter, widget);
}

void KyStyle::drawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || !painter)
        return;
    QRect r = button->rect;
    State state = button->state;
    // A pressed or on button shows its label pressed in.
    if (state & (State_On | State_NoChange | State_Sunken)) {
        r.translate(1, 1);
        state |= State_Sunken;
    }
    if (button->features & QStyleOptionButton::HasMenu) {
        const int d = pixelMetric(PM_MenuButtonIndicator, option, widget);
        drawTablePrimitive(kyArrowDown, option,
                           QRect(QPoint(r.right() - d, r.top() + 2), QPoint(r.right() - 5, r.top() + r.height() - 3)),
                           state, painter, widget);
        r.setWidth(r.width() - d);
    }
    if (!button->icon.isNull()) {
        const QIcon::Mode mode = !(state & State_Enabled) ? QIcon::Disabled
                                 : (state & State_HasFocus) ? QIcon::Active
                                                            : QIcon::Normal;
        const QPixmap pixmap = button->icon.pixmap(button->iconSize, mode, (state & State_On) ? QIcon::On : QIcon::Off);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        const int x = button->text.isEmpty() ? r.left() + r.width() / 2 - size.width() / 2 : r.left() + 2;
        painter->drawPixmap(x, r.top() + r.height() / 2 - size.height() / 2, pixmap);
        r.setLeft(r.left() + size.width() + 2);
    }
    const bool isDefault = button->features & QStyleOptionButton::DefaultButton;
    const KyTextStyle text =
        textStyle(isDefault ? TextStyle::ButtonDefault : TextStyle::ButtonCommand, widget, unsigned(state) & 0x1);
    if (button->text.isEmpty())
        return;
    const int margin = pixelMetric(PixelMetric(ButtonHeight), option, widget);
    r.adjust(margin / 2, 0, margin / 2 - margin, 0);
    // Text that does not fit starts at the left, at the top, so that its beginning stays readable.
    const QFontMetrics metrics(text.font);
    const int fits = metrics.horizontalAdvance(QString(button->text).remove(QLatin1Char('&'))) <= r.width();
    painter->save();
    painter->setFont(text.font);
    painter->setPen(text.color);
    painter->drawText(r, (fits ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignTop)) | Qt::TextShowMnemonic,
                      button->text);
    painter->restore();
}
