// The toolkit's controls that a definition composes from its primitives: scroll bars and progress
// bars, laid out by the definition's metrics, push buttons, tree branches, check boxes and radio
// buttons.
#include "style/kystyle.h"

#include "style/kystyleprimitive.h"

#include <QtGui/QBitmap>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTreeView>
#include <QtWidgets/qdrawutil.h>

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
constexpr unsigned int kyCheckMark = 0x24;
constexpr unsigned int kyButtonCommand = 0x0;
// The old toolkit's "down" flag of a pressed part.
constexpr unsigned int kyStyleDown = 0x40;

} // namespace

// Copying through the base QStyleOption keeps the palette, direction and version of the caller's
// option but drops the fields of a derived one. The caller's option stays unchanged, so one option
// can serve for several parts in a row.
void KyStyle::drawTablePrimitive(unsigned int primitive, const QStyleOption* option, const QRect& rect, State state,
                                 QPainter* painter, const QWidget* widget) const
{
    QStyleOption part = *option;
    part.rect = rect;
    part.state = state;
    drawDefinitionPrimitive(getPrimitive(primitive), &part, painter, widget, false);
}

// Lays out the bar along its own axis: the groove first, then the sub-line button, then the
// add-line button. With a length of 232 and buttons of 16 each, the groove takes 0 to 199,
// sub-line starts at 200 and add-line at 216. An option of another type gives an invalid
// rectangle, which drawScrollBar skips.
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
    // A bar shorter than its two buttons gets a groove of 0 rather than a negative one, so that
    // the sizes worked out from it below do not start from a negative length.
    const int groove = std::max(0, length - subLength - addLength);
    // The slider's length: the whole groove for an empty range, and for a range whose divisor
    // would be 0 or less (a negative page step), so that nothing divides by zero.
    int slider = groove;
    // The subtraction is done in 64 bits because a range from a large negative minimum to a large
    // positive maximum does not fit an int.
    const qint64 range = qint64(bar->maximum) - qint64(bar->minimum);
    const qint64 divisor = range + qint64(bar->pageStep);
    if (range != 0 && divisor > 0 && bar->pageStep > 0) {
        // The slider takes the share of the groove that a page takes of range plus page: for 0 to
        // 100 with a page step of 25 and a groove of 200 that is 25 * 200 / 125 = 40. The product
        // is 64 bits wide, and the result never exceeds the groove.
        slider = int(std::min<qint64>(qint64(bar->pageStep) * groove / divisor, groove));
        // A slider that would come out too short to grab is raised to the minimum, and a range of
        // 0x40000000 or more goes straight to it. The minimum itself is cut to the groove, so the
        // slider cannot reach over the buttons.
        const int minimum = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        if (slider < minimum || range >= 0x40000000)
            slider = std::min(minimum, groove);
    }
    // The slider's first pixel moves over the room it leaves free, groove - slider. With a groove
    // of 200, a slider of 40 and position 50 of 0 to 100, the room is 160 and start is 80.
    // upsideDown counts from the other end.
    const int start = range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                          groove - slider, bar->upsideDown)
                                : 0;
    // Turns a position and size along the bar into a rectangle for either orientation. The
    // thickness is the width metric, not that of the bar's rectangle.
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
    // The page before the slider reaches under it by the overlap. With start 80, slider 40 and
    // overlap 2 it covers 0 to 81.
    case SC_ScrollBarSubPage:
        return along(0, start + overlap);
    // The page after the slider begins under its tail and ends where the groove ends. With groove
    // 200, start 80, slider 40 and overlap 2 it starts at 117 and is 83 long, so it stops at 199.
    case SC_ScrollBarAddPage:
        return along(start + slider - overlap - 1, groove - slider - start + overlap + 1);
    case SC_ScrollBarSlider:
        return along(start, slider);
    // Unlike the other parts, the groove takes the full thickness of the bar's rectangle.
    case SC_ScrollBarGroove:
        return horizontal ? QRect(r.left(), r.top(), groove, r.height()) : QRect(r.left(), r.top(), r.width(), groove);
    default:
        // The base style's answer for the rest would divide by the same sum that may be 0 here;
        // today's scroll bars have no other parts.
        return QRect();
    }
}

// Draws the buttons and pages first and the slider last, because both pages reach under the
// slider's ends by the overlap and would paint over it otherwise. Each part is placed by
// scrollBarRect and painted by drawTablePrimitive.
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
    // A fresh option carries only the palette and direction to the primitives. Rectangle and state
    // are set for each part by drawTablePrimitive, so the bar's own state does not leak into them.
    QStyleOption plain;
    plain.palette = option->palette;
    plain.direction = option->direction;
    for (const auto& part : parts) {
        if (!(bar->subControls & part.sub))
            continue;
        const QRect rect = scrollBarRect(option, part.sub, widget);
        // A part without room has no valid rectangle: with the slider at position 0 and an overlap
        // of 0, for example, the page before it is 0 long.
        if (!rect.isValid())
            continue;
        // The comparison is for equality, not a bit test: a part is drawn down only when it is the
        // single active sub control.
        const State state = bar->activeSubControls == part.sub ? flags | State(kyStyleDown) : flags;
        drawTablePrimitive(part.primitive, &plain, rect, state, painter, widget);
    }
    const QRect slider = scrollBarRect(option, SC_ScrollBarSlider, widget);
    // A request for either page also draws the slider, since painting that page has just covered
    // one of its ends.
    if ((bar->subControls & (SC_ScrollBarSlider | SC_ScrollBarSubPage | SC_ScrollBarAddPage)) && slider.isValid()) {
        const State state = bar->activeSubControls == SC_ScrollBarSlider ? flags | State(kyStyleDown) : flags;
        drawTablePrimitive(kyScrollBarSlider, &plain, slider, state, painter, widget);
        // The focus flag is read from the option's state, as flags holds only orientation and
        // range. The frame lies 2 pixels inside the slider on every side.
        if (bar->state & State_HasFocus)
            drawTablePrimitive(kyFocusRect, &plain, slider.adjusted(2, 2, -2, -2), State_None, painter, widget);
    }
}

// Works out the filled part of the bar and hands it to the contents primitive. A maximum above the
// minimum gives a share of the contents rectangle; otherwise the bar is busy and shows a chunk
// whose place follows the progress value.
void KyStyle::drawProgressBarContents(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar || !painter)
        return;
    QRect r = subElementRect(SE_ProgressBarContents, option, widget);
    // Both differences are taken in 64 bits, as either may overflow an int when minimum and
    // maximum lie far apart.
    const qint64 total = qint64(bar->maximum) - qint64(bar->minimum);
    const qint64 progress = qint64(bar->progress) - qint64(bar->minimum);
    if (total > 0) {
        // Progress 50 of 0 to 200 gives 0.25, which fills 75 pixels of a contents rectangle 300
        // wide. Progress at or below the minimum draws nothing.
        const double fraction = double(progress) / double(total);
        if (fraction <= 0.0)
            return;
        // The limit is applied before the conversion to int, so progress beyond the maximum fills
        // the bar and no more. A fill of 1 pixel or less is left out.
        const int width = int(std::min(fraction * r.width(), double(r.width())));
        if (width <= 1)
            return;
        r.setWidth(width);
    } else {
        // A busy bar: its progress is where the chunk ends, as the widget's x.
        const int end = int(std::clamp<qint64>(bar->progress, -0x3fffffff, 0x3fffffff));
        // The chunk reaches back two button-height metrics from end: with a metric of 20 and
        // progress 100 it runs from 60 to 100. Top and height stay those of the contents
        // rectangle.
        r.setLeft(end - 2 * pixelMetric(PixelMetric(ButtonHeight), option, widget));
        r.setRight(end);
    }
    QStyleOption part = *option;
    part.rect = r;
    drawPrimitive(PrimitiveElement(ProgressBarContents), &part, painter, widget);
}

// Draws the menu arrow, the icon and the text in that order. Each step narrows r for the next, so
// the order decides where the later pieces go.
void KyStyle::drawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || !painter)
        return;
    QRect r = button->rect;
    // A local copy, because an on or third-state button gains State_Sunken below, and the arrow,
    // the icon mode and the text colour are all chosen from this state.
    State state = button->state;
    // A pressed or on button shows its label pressed in.
    if (state & (State_On | State_NoChange | State_Sunken)) {
        r.translate(1, 1);
        state |= State_Sunken;
    }
    if (button->features & QStyleOptionButton::HasMenu) {
        // The arrow takes the last d pixels of the button. With d at 12 it covers right - 12 to
        // right - 5, and the icon and text then share what is left of it.
        const int d = pixelMetric(PM_MenuButtonIndicator, option, widget);
        drawTablePrimitive(kyArrowDown, option,
                           QRect(QPoint(r.right() - d, r.top() + 2), QPoint(r.right() - 5, r.top() + r.height() - 3)),
                           state, painter, widget);
        r.setWidth(r.width() - d);
    }
    if (!button->icon.isNull()) {
        // Disabled is tested first, so a disabled button that still has the focus flag shows its
        // disabled icon.
        const QIcon::Mode mode = !(state & State_Enabled) ? QIcon::Disabled
                                 : (state & State_HasFocus) ? QIcon::Active
                                                            : QIcon::Normal;
        const QPixmap pixmap = button->icon.pixmap(button->iconSize, mode, (state & State_On) ? QIcon::On : QIcon::Off);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        // An icon without text is centred; with text it stands 2 pixels from the left edge.
        const int x = button->text.isEmpty() ? r.left() + r.width() / 2 - size.width() / 2 : r.left() + 2;
        painter->drawPixmap(x, r.top() + r.height() / 2 - size.height() / 2, pixmap);
        // The text area now begins exactly at the right edge of an icon placed at left + 2.
        r.setLeft(r.left() + size.width() + 2);
    }
    // Only the lowest state bit, State_Enabled, is passed on to textStyle; pressed or focused
    // makes no difference to the font and colour asked for here.
    const bool isDefault = button->features & QStyleOptionButton::DefaultButton;
    const KyTextStyle text =
        textStyle(isDefault ? TextStyle::ButtonDefault : TextStyle::ButtonCommand, widget, unsigned(state) & 0x1);
    if (button->text.isEmpty())
        return;
    const int margin = pixelMetric(PixelMetric(ButtonHeight), option, widget);
    // The two halves always add up to the whole margin, even an odd one: 25 takes 12 from the left
    // and 13 from the right.
    r.adjust(margin / 2, 0, margin / 2 - margin, 0);
    // Text that does not fit starts at the left, at the top, so that its beginning stays readable.
    const QFontMetrics metrics(text.font);
    // The ampersand that marks a mnemonic is not drawn, so it is taken out before measuring;
    // otherwise a text that just fits could be judged too wide.
    const int fits = metrics.horizontalAdvance(QString(button->text).remove(QLatin1Char('&'))) <= r.width();
    painter->save();
    painter->setFont(text.font);
    drawItem(painter, r, (fits ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignTop)) | Qt::TextShowMnemonic,
             button->palette, state & State_Enabled, nullptr, button->text, &text.color);
    painter->restore();
}

// Draws the pixmap if there is a non-null one, and the text only otherwise; callers that pass both
// get the picture alone. Without a pen the palette's window text colour is used. The painter's pen
// and clip are restored at the end.
void KyStyle::drawItem(QPainter* painter, const QRect& r, int flags, const QPalette& palette, bool enabled,
                       const QPixmap* pixmap, const QString& text, const QColor* pen) const
{
    if (!painter)
        return;
    const QColor ink = pen ? *pen : palette.color(QPalette::WindowText);
    painter->save();
    painter->setPen(ink);
    if (pixmap && !pixmap->isNull()) {
        // The size in device independent pixels, so that a high-resolution pixmap is aligned by
        // the room it takes on screen and not by its raw pixel count.
        const QSize size = pixmap->deviceIndependentSize().toSize();
        // A pixmap that fits inside needs no clip; a larger one stays inside unless told not to.
        if (!(flags & Qt::TextDontClip) && !(size.width() < r.width() && size.height() < r.height()))
            painter->setClipRect(r, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // Without a vertical flag the pixmap stays at the top.
        int y = r.y();
        if (flags & Qt::AlignVCenter)
            y = r.y() + r.height() / 2 - size.height() / 2;
        else if (flags & Qt::AlignBottom)
            y = r.y() + r.height() - size.height();
        // With no horizontal flag the side follows the application's layout direction: left, or
        // right in a right-to-left application.
        int x = r.x();
        if (flags & Qt::AlignRight)
            x = r.x() + r.width() - size.width();
        else if (flags & Qt::AlignHCenter)
            x = r.x() + r.width() / 2 - size.width() / 2;
        else if (!(flags & Qt::AlignLeft) && QGuiApplication::isRightToLeft())
            x = r.x() + r.width() - size.width();
        QPixmap shown = *pixmap;
        // A disabled item shows its shape in the pen colour; a colour picture without a shape of
        // its own is shown as it is.
        if (!enabled && (shown.depth() == 1 || shown.hasAlpha())) {
            // A pixmap of depth 1 is its own shape; any other one that gets here has an alpha
            // channel, from which the mask is taken.
            const QBitmap shape = shown.depth() == 1 ? QBitmap::fromPixmap(shown) : shown.mask();
            QPixmap flat(shown.size());
            // The flat copy has the raw size of the original, so it needs the same pixel ratio to
            // come out at the same size on screen.
            flat.setDevicePixelRatio(shown.devicePixelRatio());
            flat.fill(ink);
            flat.setMask(shape);
            shown = flat;
        }
        painter->drawPixmap(x, y, shown);
    } else if (!text.isNull()) {
        // The same flags align the text; enabled has no effect here, so a caller shows disabled
        // text through the pen or the palette.
        painter->drawText(r, flags, text);
    }
    painter->restore();
}

// Draws an outline with open corners and light edge lines inside it, and leaves the middle as it
// was. Sizes below 2 by 2 draw nothing. Only the pen is changed, and it is put back at the end.
void KyStyle::drawClearBevel(QPainter* painter, int x, int y, int w, int h, const QColor& c, const QColor& bg) const
{
    if (!painter || w < 2 || h < 2)
        return;
    const QPen pen = painter->pen();
    const QColor outline = c.darker(130);
    // right and bottom are the last column and row inside the bevel, so a width of 10 at x 0 gives
    // 9 and the top line runs from 1 to 8.
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    // The corners stay open, so that what lies under them shows through.
    painter->setPen(outline);
    painter->drawLine(x + 1, y, right - 1, y);
    painter->drawLine(x + 1, bottom, right - 1, bottom);
    painter->drawLine(x, y + 1, x, bottom - 1);
    painter->drawLine(right, y + 1, right, bottom - 1);
    if (w > 2 && h > 2) {
        painter->setPen(c.lighter(105));
        painter->drawLine(x + 1, y + 1, right - 1, y + 1);
        if (h > 4)
            painter->drawLine(x + 1, y + 2, right - 1, y + 2);
        painter->setPen(c.lighter(110));
        painter->drawLine(x + 1, bottom - 1, right - 1, bottom - 1);
        if (h > 4)
            painter->drawLine(x + 1, bottom - 2, right - 1, bottom - 2);
        // The side lines fill only the rows between the two light pairs. At a height of 7, rows 1
        // and 2 and rows 4 and 5 are taken and the sides cover row 3 alone.
        if (h > 6) {
            painter->setPen(c);
            painter->drawLine(x + 1, y + 3, x + 1, bottom - 3);
            painter->drawLine(right - 1, y + 3, right - 1, bottom - 3);
        }
    }
    // The ends of the outline next to each corner are half outline, half background: a rounded edge.
    const QColor blend((outline.red() >> 1) + (bg.red() >> 1), (outline.green() >> 1) + (bg.green() >> 1),
                       (outline.blue() >> 1) + (bg.blue() >> 1));
    painter->setPen(blend);
    // These points lie on the ends of the outline drawn above, so they have to be painted after
    // it.
    const QPoint corners[] = {{x + 1, y},          {x, y + 1},          {right - 1, y},          {right, y + 1},
                              {x + 1, bottom},     {x, bottom - 1},     {right - 1, bottom},     {right, bottom - 1}};
    painter->drawPoints(corners, 8);
    painter->setPen(pen);
}

// Tells whether a row that claims children has one the view would show, so that drawTreeBranch
// gives no expander to a row whose children are all hidden. The position has to be in the
// coordinates that QTreeView::indexAt takes. With no view, model or row to ask, the answer is
// true.
bool KyStyle::itemHasVisibleChildren(const QWidget* view, const QPoint& position)
{
    const auto* tree = qobject_cast<const QTreeView*>(view);
    // Without the view the caller's word that the row has children stands.
    if (!tree || !tree->model())
        return true;
    // Tree models hang children under column 0 by convention, so the index found in another column
    // is moved there before its children are counted.
    const QModelIndex index = tree->indexAt(position).siblingAtColumn(0);
    if (!index.isValid())
        return true;
    const QAbstractItemModel* model = tree->model();
    const int rows = model->rowCount(index);
    // Children not fetched yet are shown once they are: the row keeps its expander.
    if (rows == 0)
        return model->hasChildren(index);
    // Stops at the first visible child; the whole list is walked only when every child before the
    // last is hidden.
    for (int row = 0; row < rows; ++row)
        if (!tree->isRowHidden(row, index))
            return true;
    return false;
}

// Draws one cell of the branch area: an expander with the line pieces around it, or only the
// lines. State_Item means that the row's own item hangs here, State_Sibling that the line goes on
// to a later row.
void KyStyle::drawTreeBranch(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter || !option->rect.isValid())
        return;
    const QRect r = option->rect;
    const int bx = r.left() + r.width() / 2;
    const int mid = r.top() + r.height() / 2;
    const State enabled = option->state & State_Enabled;
    // One option is reused for every piece, so each use sets both its rectangle and its state
    // before drawing. Of the caller's state only the enabled flag is kept.
    QStyleOption part = *option;
    const auto branch = [&](const QRect& rect, State state) {
        part.rect = rect;
        part.state = enabled | state;
        drawPrimitive(PrimitiveElement(ListViewBranch), &part, painter, widget);
    };
    // x2 is exclusive, as y2 is in vertical below. An empty or reversed span draws nothing, which
    // matters when a cell is too small to leave room beside the expander.
    const auto horizontal = [&](int x1, int x2, int y) {
        if (x2 > x1)
            branch(QRect(x1, y, x2 - x1, 1), State_Horizontal);
    };
    // Vertical pieces alternate by the parity of their first row, so that a dotted line runs on
    // unbroken from one row to the next.
    const auto vertical = [&](int y1, int y2) {
        if (y2 > y1)
            branch(QRect(bx, y1, 1, y2 - y1), (y1 & 1) == 0 ? State_NoChange : State_None);
    };
    const bool item = option->state & State_Item;
    const bool sibling = option->state & State_Sibling;
    if ((option->state & State_Children) && itemHasVisibleChildren(widget, r.center())) {
        // The box is 9 by 9 around the centre of the cell. In a row 20 high from y 0, mid is 10:
        // the box covers 6 to 14, the line above it 0 to 4 and the line below it 15 to 19.
        part.rect = QRect(bx - 4, mid - 4, 9, 9);
        // An open row is passed as Off and a closed one as On.
        part.state = enabled | ((option->state & State_Open) ? State_Off : State_On);
        drawPrimitive(PrimitiveElement(ListViewExpander), &part, painter, widget);
        if (item) {
            vertical(r.top(), mid - 5);
            horizontal(bx + 5, r.right() + 1, mid);
        }
        if (sibling)
            vertical(mid + 5, r.bottom() + 1);
        return;
    }
    if (item) {
        // The last child's line stops at the middle, while one with a later sibling runs through
        // to the next row.
        vertical(r.top(), sibling ? r.bottom() + 1 : mid);
        horizontal(bx + 1, r.right() + 1, mid);
    } else if (sibling) {
        vertical(r.top(), r.bottom() + 1);
    }
}

// Places the indicator at the left edge, level with the first line of the label. With a line
// height of 16, a button height of 40 and an indicator of 13, one line of text gives y 13, the
// middle of the button, and two lines give 5. A widget that is not a button gets an empty
// rectangle.
QRect KyStyle::toggleIndicatorRect(const QWidget* widget) const
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button)
        return QRect();
    const bool radio = qobject_cast<const QRadioButton*>(button);
    const int w = pixelMetric(radio ? PM_ExclusiveIndicatorWidth : PM_IndicatorWidth, nullptr, button);
    const int h = pixelMetric(radio ? PM_ExclusiveIndicatorHeight : PM_IndicatorHeight, nullptr, button);
    const QFontMetrics metrics(button->font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    return QRect(0, (metrics.height() + button->height() - h - text.height()) / 2, w, h);
}

// Paints the indicator and then the label beside it. It opens its own painter on the widget, so it
// has to be called while the widget handles its paint event.
void KyStyle::paintToggleButton(QWidget* widget) const
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        return;
    const bool radio = qobject_cast<QRadioButton*>(button);
    QStyleOptionButton option;
    // This fills in palette and direction; the rectangle and state it sets are both replaced
    // below.
    option.initFrom(button);
    option.rect = toggleIndicatorRect(button);
    State state = State_None;
    if (button->isEnabled())
        state |= State_Enabled;
    if (button->hasFocus())
        state |= State_HasFocus;
    if (button->isDown())
        state |= State(kyStyleDown);
    // Only a check box can be partly checked. It is tested first, so that such a box carries
    // State_NoChange and neither On nor Off.
    const auto* box = qobject_cast<QCheckBox*>(button);
    if (box && box->checkState() == Qt::PartiallyChecked)
        state |= State_NoChange;
    else
        state |= button->isChecked() ? State_On : State_Off;
    option.state = state;
    // The toolkit has composed the parent's background under the button already.
    QPainter painter(button);
    drawPrimitive(radio ? PE_IndicatorRadioButton : PE_IndicatorCheckBox, &option, &painter, button);
    // The indicator starts at x 0, so its width plus 7 leaves a gap of 7 pixels before the label.
    const int left = option.rect.width() + 7;
    const QRect label(left, 0, button->width() - left, button->height());
    const QPixmap pixmap = button->icon().isNull() ? QPixmap() : button->icon().pixmap(button->iconSize());
    painter.setFont(button->font());
    drawItem(&painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, option.palette,
             button->isEnabled(), pixmap.isNull() ? nullptr : &pixmap, button->text(), nullptr);
}

namespace {

// The definition's lists know the chosen item of a menu as Active; the toolkit of today marks it
// Selected and calls every item of a menu in the active window Active.
QStyle::State kyMenuState(QStyle::State state)
{
    // Active is cleared before Selected is looked at; the other way round the flag just set would
    // be lost.
    state &= ~QStyle::State_Active;
    if (state & QStyle::State_Selected)
        state |= QStyle::State_Active;
    return state;
}

} // namespace

// Draws the item's background first, then the check column, the text and the submenu arrow on top
// of it. A separator is only a dark line with a light one below it and returns before any of that.
void KyStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter)
        return;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QRect r = option->rect;
    const QPalette& palette = option->palette;
    if (item && item->menuItemType == QStyleOptionMenuItem::Separator) {
        const QColor button = palette.button().color();
        painter->save();
        painter->setPen(button.darker(130));
        painter->drawLine(r.x(), r.y(), r.x() + r.width(), r.y());
        painter->setPen(button.lighter(120));
        painter->drawLine(r.x(), r.y() + 1, r.x() + r.width(), r.y() + 1);
        painter->restore();
        return;
    }
    QStyleOption part = *option;
    part.state = kyMenuState(option->state);
    // The background is drawn for any option; one that is not a menu item, or is an empty area,
    // ends after it.
    drawPrimitive(PrimitiveElement(PopupMenuItem), &part, painter, widget);
    if (!item || item->menuItemType == QStyleOptionMenuItem::EmptyArea)
        return;
    const bool disabled = !(option->state & State_Enabled);
    const bool active = part.state & State_Active;
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    // Every menu keeps its check column.
    const int c = std::max(item->maxIconWidth, 20);
    const KyTextStyle text = textStyle(TextStyle::PopupMenuItem, widget, unsigned(part.state));
    const Qt::LayoutDirection direction = option->direction;
    // Rectangles are worked out for left to right and mirrored by visualRect, which puts the check
    // column at the right in a right-to-left menu.
    const QRect check = visualRect(direction, r, QRect(r.x(), r.y(), c, r.height()));
    painter->save();
    if (checked) {
        // A checked item has a sunken panel, filled only while the item is both chosen and
        // enabled. If it also has an icon, the icon stands in this panel in place of the check
        // mark.
        const QBrush fill = palette.brush(QPalette::Midlight);
        qDrawShadePanel(painter, check, palette, true, 1, active && !disabled ? &fill : nullptr);
    }
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = disabled ? QIcon::Disabled : active ? QIcon::Active : QIcon::Normal;
        const int extent = pixelMetric(PM_SmallIconSize, option, widget);
        const QPixmap pixmap = item->icon.pixmap(QSize(extent, extent), mode, checked ? QIcon::On : QIcon::Off);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter->setPen(palette.color(QPalette::Text));
        painter->drawPixmap(check.center().x() - size.width() / 2 + 1, check.center().y() - size.height() / 2 + 1,
                            pixmap);
    } else if (checked) {
        State mark = disabled ? State_None : State_Enabled;
        // For the check mark State_On says that the row is the chosen one; that it is checked is
        // already clear from drawing it.
        if (active)
            mark |= State_On;
        drawTablePrimitive(kyCheckMark, option,
                           visualRect(direction, r, QRect(r.x() + 2, r.y() + 2, c - 4, r.height() - 4)), mark,
                           painter, widget);
    }
    // The text starts 5 pixels after the check column. For an item 200 wide at x 0 with a column
    // of 20, the text area runs from 25 to 194.
    const int m = c + 5;
    const int xv = visualRect(direction, r, QRect(r.x() + m, r.y() + 2, r.width() - m + 1, r.height() - 4)).left();
    const QRect room(QPoint(xv, r.y() + 2), QPoint(xv + (r.width() - m + 1) - 7, r.y() + r.height() - 3));
    painter->setFont(text.font);
    painter->setPen(disabled ? palette.color(QPalette::Text) : text.color);
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    const bool rightToLeft = direction == Qt::RightToLeft;
    // A tab splits the text into the label and the shortcut, which are drawn in the same area from
    // opposite sides. Without a tab the index is -1, for which left() returns the whole text.
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        painter->drawText(room, flags | (rightToLeft ? Qt::AlignLeft : Qt::AlignRight), item->text.mid(tab + 1));
    painter->drawText(room, flags | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), item->text.left(tab));
    painter->restore();
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow's square is half the height less its margins and ends 8 pixels before the
        // edge: a row 24 high gives 10 by 10.
        const int d = (r.height() - 4) / 2;
        QStyleOption arrow = *option;
        arrow.rect = visualRect(direction, r, QRect(r.x() + r.width() - 8 - d, r.y() + r.height() / 2 - d / 2, d, d));
        drawPrimitive(rightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

// Draws the background with the chosen item marked Active, then the label. Through drawItem an
// icon takes the place of the text.
void KyStyle::drawMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter)
        return;
    QStyleOption part = *option;
    part.state = kyMenuState(option->state);
    drawPrimitive(PrimitiveElement(MenuBarItem), &part, painter, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const KyTextStyle text = textStyle(TextStyle::MenuBarItem, widget, unsigned(part.state));
    const int extent = pixelMetric(PM_SmallIconSize, option, widget);
    // The icon is fetched in its normal mode even for a disabled item; drawItem then flattens it
    // to the text colour if it has a shape.
    const QPixmap pixmap = item->icon.isNull() ? QPixmap() : item->icon.pixmap(QSize(extent, extent));
    painter->save();
    painter->setFont(text.font);
    drawItem(painter, option->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine,
             option->palette, option->state & State_Enabled, pixmap.isNull() ? nullptr : &pixmap, item->text,
             &text.color);
    painter->restore();
}

void KyStyle::drawComboBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (!combo || !painter)
        return;
    const QRect r = option->rect;
    QStyleOption part = *option;
    // Pressed and on flags are left out, so the frame looks the same while the list is open;
    // State_Sunken is added below for the arrow alone.
    part.state = option->state & (State_Enabled | State_HasFocus | State_MouseOver);
    drawDefinitionPrimitive(getPrimitive(kyButtonCommand), &part, painter, widget, false);
    if (combo->subControls & SC_ComboBoxArrow) {
        // The arrow is a square of a third of the height, 8 pixels from the right edge: at a
        // height of 24 it is 8 by 8 and starts 8 below the top.
        const int a = r.height() / 3;
        part.rect = QRect(r.x() + r.width() - 8 - a, r.y() + (r.height() - a) / 2, a, a);
        if (combo->activeSubControls & SC_ComboBoxArrow)
            part.state |= State_Sunken;
        drawPrimitive(PrimitiveElement(ComboBoxArrow), &part, painter, widget);
    }
    if ((combo->subControls & SC_ComboBoxEditField) && combo->editable) {
        const QPen pen = painter->pen();
        painter->setPen(option->palette.color(QPalette::Mid));
        // drawRect with a thin pen paints one pixel beyond the width and height it is given, so
        // the rectangle is shrunk by 1 to keep the outline inside the field.
        painter->drawRect(QRect(r.x() + 8, r.y() + 2, r.width() - 25, r.height() - 4).adjusted(0, 0, -1, -1));
        painter->setPen(pen);
    }
}

// Draws the current icon and text of a box that cannot be edited, starting at the left of the edit
// field's rectangle.
void KyStyle::drawComboBoxLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // An editable box shows its text in its edit field.
    if (!combo || !painter || combo->editable || combo->currentText.isNull())
        return;
    const QRect field = visualRect(option->direction, option->rect,
                                   subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget));
    const KyTextStyle text = textStyle(TextStyle::ButtonCommand, widget, unsigned(option->state));
    int x = field.left();
    if (!combo->currentIcon.isNull()) {
        const QPixmap pixmap = combo->currentIcon.pixmap(combo->iconSize);
        painter->drawPixmap(x, field.top() + (field.height() - pixmap.deviceIndependentSize().toSize().height()) / 2,
                            pixmap);
        // The text follows the icon after a gap of 5 pixels.
        x += pixmap.deviceIndependentSize().toSize().width() + 5;
    }
    painter->save();
    painter->setFont(text.font);
    painter->setPen(text.color);
    // This form of drawText takes the baseline, so the ascent is added to put the top of the text
    // at the top of the field. It shows an ampersand as it is and does not wrap.
    painter->drawText(x, field.top() + QFontMetrics(text.font).ascent(), combo->currentText);
    painter->restore();
}
