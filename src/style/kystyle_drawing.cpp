// The drawing of primitives and controls: a definition's draw lists where it has them, else the
// plain drawing of the style's own primitives and controls, which is what every widget of the
// interface looks like until a style definition draws it, honouring the rectangles and state
// flags the widgets hand over.
#include "style/kystyle.h"
#include "style/kystylenamemaps.h"
#include "style/kystyleprimitive.h"

#include "interface/kydividerbar.h"
#include "interface/kydockwindowtitlebar.h"
#include "interface/kyslider.h"
#include "interface/kywidgetgroupbar.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>

#include <algorithm>

namespace {

// A small solid triangle pointing left or right, centred in rect.
void kyDrawNudgeArrow(QPainter* painter, const QRect& rect, bool right, const QColor& color)
{
    // The arrow reaches h above and below the centre, a third of the shorter side, with a floor of
    // 2 so that a tiny button still shows one. A rect 12 wide and 18 high gives h = 4: the base is
    // 8 tall and stands 2 pixels behind the centre, and the tip lies 3 pixels ahead of it.
    const int h = std::max(2, std::min(rect.width(), rect.height()) / 3);
    const QPoint c = rect.center();
    QPainterPath path;
    if (right) {
        path.moveTo(c.x() - h / 2, c.y() - h);
        path.lineTo(c.x() + h / 2 + 1, c.y());
        path.lineTo(c.x() - h / 2, c.y() + h);
    } else {
        path.moveTo(c.x() + h / 2, c.y() - h);
        path.lineTo(c.x() - h / 2 - 1, c.y());
        path.lineTo(c.x() + h / 2, c.y() + h);
    }
    path.closeSubpath();
    painter->fillPath(path, color);
}

// The transport icons of the time pane: 12 pixels square, dark marks on a clear ground.
QPixmap kyTimePixmap(unsigned int number)
{
    QPixmap pixmap(12, 12);
    // A new QPixmap starts with undefined contents, so it must be cleared before the marks are
    // drawn or the ground would show rubbish.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // The first argument is where the upright base stands and the second where the tip lies, so
    // the order of the two sets the direction: (2.5, 10.5) points right and (11.0, 3.5) points
    // left.
    const auto triangle = [&painter](qreal left, qreal right) {
        const QPointF points[] = {{left, 1.5}, {right, 6.0}, {left, 10.5}};
        painter.drawPolygon(points, 3);
    };
    // The argument is the left edge; the bar is 2 wide and as tall as the triangles, from 1.5 to
    // 10.5, so bars and triangles line up in one icon.
    const auto bar = [&painter](qreal x) { painter.drawRect(QRectF(x, 1.5, 2.0, 9.0)); };
    const auto diamond = [&painter]() {
        const QPointF points[] = {{6.0, 1.0}, {11.0, 6.0}, {6.0, 11.0}, {1.0, 6.0}};
        painter.drawPolygon(points, 4);
    };
    switch (number) {
    case KyStyle::TimePlayPixmap:
        triangle(2.5, 10.5);
        break;
    case KyStyle::TimePausePixmap:
        bar(2.5);
        bar(7.5);
        break;
    // Begin and end put the bar at the tip of the triangle, as a wall it runs into; the two frame
    // steps below put it behind the base instead. That placing is what tells the icons apart.
    case KyStyle::TimeBeginPixmap:
        bar(1.0);
        triangle(11.0, 3.5);
        break;
    case KyStyle::TimeEndPixmap:
        triangle(1.0, 8.5);
        bar(9.0);
        break;
    case KyStyle::TimeBackFramePixmap:
        triangle(9.0, 2.0);
        bar(9.5);
        break;
    case KyStyle::TimeForwardFramePixmap:
        bar(0.5);
        triangle(3.0, 10.0);
        break;
    // The two triangles share the edge at x = 6, the tip of one touching the base of the other,
    // which fills the icon from 0.5 to 11.5.
    case KyStyle::TimeBackKeyPixmap:
        triangle(6.0, 0.5);
        triangle(11.5, 6.0);
        break;
    case KyStyle::TimeForwardKeyPixmap:
        triangle(0.5, 6.0);
        triangle(6.0, 11.5);
        break;
    case KyStyle::TimeAddKeyPixmap:
    case KyStyle::TimeDeleteKeyPixmap:
        // The diamond has to come first: it is filled with the dark brush while there is no pen,
        // and the white pen set afterwards marks the sign on top of it. Both keys get the
        // horizontal stroke; adding the vertical one turns the minus into a plus.
        diamond();
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawLine(QPointF(3.5, 6.0), QPointF(8.5, 6.0));
        if (number == KyStyle::TimeAddKeyPixmap)
            painter.drawLine(QPointF(6.0, 3.5), QPointF(6.0, 8.5));
        break;
    case KyStyle::TimeLoopPixmap:
    case KyStyle::TimeNoLoopPixmap:
        // The brush is switched off and a pen set because this icon is a line drawing, unlike the
        // filled marks above.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, 1.5));
        // QPainter counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at twelve o'clock and sweeps 300 degrees, leaving a gap of 60 degrees between
        // twelve and two o'clock, so that it reads as a loop and not as a ring.
        painter.drawArc(QRectF(1.5, 1.5, 9.0, 9.0), 90 * 16, 300 * 16);
        if (number == KyStyle::TimeNoLoopPixmap) {
            painter.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.5));
            painter.drawLine(QPointF(1.5, 10.5), QPointF(10.5, 1.5));
        }
        break;
    // A number without an icon gives a null pixmap, which plainPixmap hands on unchanged.
    default:
        return QPixmap();
    }
    return pixmap;
}

// The posing pane's points, 12 pixels square: a round button, a pin (its head open while the
// figure is dragged), a diamond for morphs; the on form is lit.
QPixmap kyPosePixmap(unsigned int number, bool on)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.0));
    switch (number) {
    case KyStyle::PoseButtonPixmap:
        painter.setBrush(on ? QColor(0xf0, 0xd0, 0x30) : QColor(0x50, 0x80, 0xc0));
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        break;
    case KyStyle::PosePinPixmap:
    case KyStyle::PoseFreePinPixmap:
        painter.setBrush(on ? QColor(0xf0, 0x60, 0x40) : QColor(0xb0, 0x30, 0x30));
        // The needle is drawn before the head so that a filled head covers its upper end, and
        // before the pen changes, so that it stays dark for both kinds of pin.
        painter.drawLine(QPointF(6, 6), QPointF(6, 11.5));
        // The open head has no fill to carry the colour, so the colour moves to a thicker pen. The
        // on and off shades are the same ones the filled head uses.
        if (number == KyStyle::PoseFreePinPixmap) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(on ? QColor(0xf0, 0x60, 0x40) : QColor(0xb0, 0x30, 0x30), 1.5));
        }
        painter.drawEllipse(QRectF(2, 0.5, 8, 7));
        break;
    case KyStyle::PoseMorphButtonPixmap: {
        painter.setBrush(on ? QColor(0xf0, 0xd0, 0x30) : QColor(0x40, 0xa0, 0x60));
        const QPointF points[] = {{6, 0.5}, {11.5, 6}, {6, 11.5}, {0.5, 6}};
        painter.drawPolygon(points, 4);
        break;
    }
    default:
        return QPixmap();
    }
    return pixmap;
}

// The mouse marks beside the posing pane's drag labels, 24 pixels square: a mouse with the
// pressed button filled and a double arrow for the direction.
QPixmap kyMousePixmap(unsigned int number)
{
    // The number is split into two independent choices, which button is filled and which way the
    // arrow runs, so that the four marks share one drawing.
    const bool left = number == KyStyle::MouseLBtnHorizPixmap || number == KyStyle::MouseLBtnVertPixmap;
    const bool horizontal = number == KyStyle::MouseLBtnHorizPixmap || number == KyStyle::MouseRBtnHorizPixmap;
    // Left already proves that the number is one of the two left-button marks, so just the
    // right-button ones remain to be tested. Anything else is refused before a pixmap is made.
    if (!left && number != KyStyle::MouseRBtnHorizPixmap && number != KyStyle::MouseRBtnVertPixmap)
        return QPixmap();
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(QColor(0xf0, 0xf0, 0xf0));
    painter.drawRoundedRect(QRectF(7.5, 5.5, 9, 13), 4, 4);
    // The body spans 7.5 to 16.5 across, and the two buttons are its upper halves on either side
    // of x = 12. The fill comes after the body, which would otherwise paint over it.
    painter.fillRect(left ? QRectF(8, 6, 4, 5) : QRectF(12, 6, 4, 5), ink);
    // The arrow runs beside the mouse, away from its body.
    if (horizontal) {
        // The body ends at y = 18.5, so the arrow at 21.5 clears it. Each end has a single barb,
        // on the side towards the mouse, since a second one would reach the edge of the pixmap.
        painter.drawLine(QPointF(1, 21.5), QPointF(23, 21.5));
        painter.drawLine(QPointF(1, 21.5), QPointF(4, 19));
        painter.drawLine(QPointF(23, 21.5), QPointF(20, 19));
    } else {
        // The upright arrow is the horizontal one with x and y exchanged; at x = 21.5 it clears
        // the body's right edge at 16.5.
        painter.drawLine(QPointF(21.5, 1), QPointF(21.5, 23));
        painter.drawLine(QPointF(21.5, 1), QPointF(19, 4));
        painter.drawLine(QPointF(21.5, 23), QPointF(19, 20));
    }
    return pixmap;
}

} // namespace

// Returns the style's own icon for a pixmap number, drawn afresh on each call, or a null pixmap
// when there is none, which the caller has to expect. The groups are picked by range, so the
// constants of a group must stay between the two ends named here; a number outside them never
// reaches its drawing function. The on argument matters to the posing pane's points alone.
QPixmap KyStyle::plainPixmap(unsigned int number, bool on)
{
    if (number >= PoseButtonPixmap && number <= PoseMorphButtonPixmap)
        return kyPosePixmap(number, on);
    if (number >= MouseRBtnHorizPixmap && number <= MouseLBtnVertPixmap) {
        // A number inside the range that is not one of the four mouse marks gives a null pixmap,
        // and the search then goes on with the tests below.
        if (QPixmap mouse = kyMousePixmap(number); !mouse.isNull())
            return mouse;
    }
    if (number == LockedPixmap) {
        // A padlock: a shackle over a body.
        QPixmap pixmap(10, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        // The arc is the upper half of an ellipse centred at y = 4.75 and so ends at x = 2 and x =
        // 8 on that height. The two short lines carry it from there down to the top of the body at
        // y = 6.
        painter.drawArc(QRectF(2, 0.75, 6, 8), 0, 180 * 16);
        painter.drawLine(QPointF(2, 4.75), QPointF(2, 6));
        painter.drawLine(QPointF(8, 4.75), QPointF(8, 6));
        painter.fillRect(QRectF(0, 6, 10, 6), QColor(0xd0, 0xa0, 0x20));
        painter.setPen(QColor(0x30, 0x30, 0x30));
        // The half-pixel offset puts the 1-pixel pen on pixel centres, so the outline covers the
        // outermost pixels of the 10 by 6 body and is not cut off at the pixmap's edge.
        painter.drawRect(QRectF(0.5, 6.5, 9, 5));
        return pixmap;
    }
    if (number == VisiblePixmap || number == InvisiblePixmap) {
        // An eye; struck through and grey when the item is not drawn.
        const bool on = number == VisiblePixmap;
        // Here on comes from the number and hides the argument of the same name: the seen and
        // unseen forms are two pixmaps of their own.
        QPixmap pixmap(14, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = on ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90);
        painter.setPen(QPen(ink, 1.2));
        QPainterPath lids;
        lids.moveTo(1, 6);
        // A quadratic curve goes half way towards its control point. With the ends at y = 6 and
        // the control at -1, the upper lid peaks at 2.5, and the lower one dips to 9.5 in the same
        // way, so both stay inside the 12 rows.
        lids.quadTo(7, -1, 13, 6);
        lids.quadTo(7, 13, 1, 6);
        painter.drawPath(lids);
        // The brush is set after the lids are drawn, since a brush in place earlier would fill the
        // whole eye and hide the pupil.
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(7, 6), 2, 2);
        if (!on) {
            painter.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.5));
            painter.drawLine(QPointF(2, 11), QPointF(12, 1));
        }
        return pixmap;
    }
    if (number == SelectablePixmap || number == NonselectablePixmap) {
        // A pointer arrow; struck through and grey when the item cannot be picked.
        const bool on = number == SelectablePixmap;
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
        const QPointF arrow[] = {{2, 1}, {2, 10.5}, {4.5, 8}, {6.5, 11.5}, {8, 10.5}, {6, 7.5}, {9.5, 7.5}};
        painter.drawPolygon(arrow, 7);
        // The stroke is drawn last so that it lies over the arrow, and it needs a pen of its own
        // because the arrow was filled with none.
        if (!on) {
            painter.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.5));
            painter.drawLine(QPointF(1, 11), QPointF(11, 1));
        }
        return pixmap;
    }
    if (number == PopArrowPixmap || number == DownArrowPixmap) {
        // A small arrow pointing down.
        QPixmap pixmap(7, 4);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x20, 0x20, 0x20));
        const QPoint points[] = {{0, 0}, {7, 0}, {3, 4}};
        painter.drawPolygon(points, 3);
        return pixmap;
    }
    // A number in this range without an icon comes back null from the switch in kyTimePixmap, the
    // same answer as the line below gives.
    if (number >= TimeLoopPixmap && number <= TimeAddKeyPixmap)
        return kyTimePixmap(number);
    return QPixmap();
}

// Decides who draws a primitive. Numbers below PE_CustomBase are Qt's and go to the definition
// when it has a row for them, else to the base style. The rest are the style's own and go to the
// definition when it has draw lists for them, else to drawBuiltInPrimitive. The other drawing
// methods here send their parts through this method, so that a definition can replace any single
// part.
void KyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(element);
    // The tree branch is taken out before the table lookup because it has a method of its own;
    // without a definition it goes on to the base style like Qt's other primitives.
    if (number == unsigned(PE_IndicatorBranch) && hasDefinition()) {
        drawTreeBranch(option, painter, widget);
        return;
    }
    if (number < unsigned(PE_CustomBase)) {
        // A definition draws the toolkit's primitives that have a row; the base style the rest.
        const int row = hasDefinition() ? KyStyleNameMaps::toolkitPrimitive(int(number)) : -1;
        if (row >= 0)
            drawDefinitionPrimitive(getPrimitive(unsigned(row)), option, painter, widget, false);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The style's own primitives: the definition's drawing where it gives one.
    if (const KyStylePrimitive* primitive = hasDefinition() ? getPrimitive(number) : nullptr;
        primitive && primitive->getNumDrawLists() > 0) {
        drawDefinitionPrimitive(primitive, option, painter, widget, true);
        return;
    }
    drawBuiltInPrimitive(element, option, painter, widget);
}

// Draws the style's own primitives from the option's rectangle, palette and state. Most cases
// leave their pen or brush set on the painter, so code that paints after a primitive must set its
// own, as the title and label drawing below does. An element not listed goes to the base style.
void KyStyle::drawBuiltInPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const unsigned int number = static_cast<unsigned int>(element);
    // The cases below use the option and the painter without further tests, so a call lacking
    // either is passed on here.
    if (!option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    const QRect& r = option->rect;
    const bool over = option->state & State_MouseOver;
    const bool enabled = option->state & State_Enabled;
    switch (number) {
    case SliderNudgeLeft:
    case SliderNudgeRight:
        painter->fillRect(r, over ? palette.button().color().lighter(115) : palette.button().color());
        kyDrawNudgeArrow(painter, r, number == SliderNudgeRight, palette.buttonText().color());
        break;
    case SliderFull:
        painter->fillRect(r, palette.highlight());
        break;
    case SliderEmpty:
        painter->fillRect(r, palette.base());
        break;
    case SliderInfinite:
        painter->fillRect(r, palette.base());
        // The hatching paints its diagonal lines and nothing between them, so the base colour has
        // to be laid down first.
        painter->fillRect(r, QBrush(palette.mid().color(), Qt::BDiagPattern));
        break;
    case SliderIndicator:
    case SliderIndicatorInf:
        painter->fillRect(r, palette.text());
        break;
    case SliderTextField:
        // For this field the enabled flag tells whether the text can be edited: drawNumericSlider
        // fills it from isTextEditable and not from the state of the whole widget.
        painter->fillRect(r, enabled ? palette.base() : palette.window());
        painter->setPen(over ? palette.highlight().color() : palette.mid().color());
        // A 1-pixel outline covers one column and one row more than the rectangle given to
        // drawRect. Taking 1 off the width and height keeps it inside r; the other outlines here
        // do the same.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case WidgetGroupBar:
        painter->fillRect(r, palette.button());
        painter->setPen(palette.dark().color());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case PropertyPanel: {
        QColor fill = palette.window().color();
        if (option->state & State_Selected)
            fill = palette.highlight().color().lighter(160);
        // The lightening under the pointer is applied to whichever fill was chosen, so a selected
        // panel still reacts to the pointer.
        painter->fillRect(r, over ? fill.lighter(106) : fill);
        break;
    }
    case PropertyLabel:
        // A label of a hidden property is drawn greyed over the panel.
        if (!enabled)
            painter->fillRect(r, QBrush(palette.mid().color(), Qt::Dense6Pattern));
        break;
    case ColorButton:
        painter->fillRect(r, palette.button());
        painter->setPen(option->state & State_HasFocus ? palette.highlight().color() : palette.dark().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case ColorButtonWellMask:
        // Set bits of the mask are the well: all but a frame of 2 pixels.
        painter->fillRect(r.adjusted(2, 2, -2, -2), Qt::color1);
        break;
    case PlayRange:
    case AnimRange:
        // The part of the strip inside the play range (before the playhead) stands out.
        painter->fillRect(r, option->state & State_Active ? palette.base() : palette.window());
        painter->setPen(palette.mid().color());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case PlayHead:
    case AnimRangeMarker:
        painter->fillRect(r.adjusted(1, 0, -1, 0), palette.highlight());
        painter->setPen(palette.highlight().color().darker(130));
        // The outline lies on the edge of the fill just made. For r 8 wide the fill covers columns
        // 1 to 6, and a rectangle of width 5 starting at column 1 draws over columns 1 to 6 too.
        painter->drawRect(r.adjusted(1, 0, -2, -1));
        break;
    case PlayRangeTick:
    case AnimRangeTick: {
        // End ticks run the full height, major ticks half of it, minor ones a quarter.
        const unsigned int flags = static_cast<unsigned int>(option->state);
        // The flag 0x100000 is tested first and wins if both are set; with neither the tick is an
        // end tick. A strip 20 high gives ticks of 10, 5 and 20 pixels.
        const int h = flags & 0x100000 ? r.height() / 2 : flags & 0x200000 ? r.height() / 4 : r.height();
        // Ticks stand on the bottom edge. The + 1 is needed because bottom() is the last row
        // inside: with rows 0 to 19 and h = 5 the tick covers 15 to 19.
        painter->fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), palette.windowText());
        break;
    }
    case ButtonBar:
        painter->fillRect(r, palette.button());
        break;
    case ViewPaletteMin: {
        // The minimized handle of a view's floating controls: a small raised square with a
        // triangle pointing into the view, so that it can be found again and double-clicked.
        painter->fillRect(r, over ? palette.button().color().lighter(110) : palette.button().color());
        painter->setPen(palette.dark().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        // A handle 12 pixels square has an inset of 3, which gives the corners (3, 3), (9, 3) and
        // (3, 9): a right-angled triangle with its square corner at the upper left.
        const int inset = std::max(2, r.width() / 4);
        const QPoint mark[] = {r.topLeft() + QPoint(inset, inset), r.topLeft() + QPoint(r.width() - inset, inset),
                               r.topLeft() + QPoint(inset, r.height() - inset)};
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.buttonText());
        painter->drawPolygon(mark, 3);
        break;
    }
    case ButtonBarVerDiv:
        painter->setPen(palette.dark().color());
        painter->drawLine(QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()));
        break;
    case ButtonBarRightDiv:
        painter->setPen(palette.dark().color());
        painter->drawLine(r.bottomLeft(), r.topRight());
        break;
    case ButtonBarLeftDiv:
        painter->setPen(palette.dark().color());
        painter->drawLine(r.topLeft(), r.bottomRight());
        break;
    case DividerBarHandle:
    case DividerBarHandleSemi:
    case DividerBarHandleThin: {
        // A raised strip; the lighter edge faces the light whichever way the bar runs.
        painter->fillRect(r, palette.button());
        painter->setPen(palette.light().color());
        // State_Horizontal means that the bar itself runs from left to right, so its long edges
        // are the top and the bottom; otherwise they are the left and the right.
        if (option->state & State_Horizontal)
            painter->drawLine(r.topLeft(), r.topRight());
        else
            painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->setPen(palette.dark().color());
        if (option->state & State_Horizontal)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        else
            painter->drawLine(r.topRight(), r.bottomRight());
        break;
    }
    case DividerBarToggle:
    case DividerBarToggleSemi:
    case DividerBarToggleThin: {
        painter->fillRect(r, option->state & State_Sunken ? palette.mid() : palette.button().color().darker(115));
        // Dots along the toggle mark it as something to click.
        painter->setPen(palette.dark().color());
        const bool along = option->state & State_Horizontal;
        // One dot every 4 pixels, with none at the very ends. A toggle 20 long has n = 5 and dots
        // at 4, 8, 12 and 16; one shorter than 8 has none, since the loop starts at 1.
        const int n = std::max(1, (along ? r.width() : r.height()) / 4);
        for (int i = 1; i < n; ++i) {
            const QPoint dot = along ? QPoint(r.left() + 4 * i, r.center().y()) : QPoint(r.center().x(), r.top() + 4 * i);
            painter->drawPoint(dot);
        }
        break;
    }
    case DockWindowGrip: {
        // Two grooves across the middle of the title bar.
        painter->setPen(palette.dark().color());
        const int y = r.center().y();
        // Each groove is a dark line with a light one directly below it: dark at y - 2 and y + 1
        // here, light at y - 1 and y + 2 further down.
        painter->drawLine(r.left() + 2, y - 2, r.right() - 2, y - 2);
        painter->drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
        painter->setPen(palette.light().color());
        painter->drawLine(r.left() + 2, y - 1, r.right() - 2, y - 1);
        painter->drawLine(r.left() + 2, y + 2, r.right() - 2, y + 2);
        break;
    }
    case DockWindowCloseBtn: {
        painter->fillRect(r.adjusted(1, 1, -1, -1), over ? palette.button().color().lighter(115) : palette.button());
        painter->setPen(palette.buttonText().color());
        // The cross keeps a quarter of the button plus one pixel clear on each side. A button 16
        // square has a margin of 5, leaving a cross 6 pixels wide.
        const QRect x = r.adjusted(r.width() / 4 + 1, r.height() / 4 + 1, -r.width() / 4 - 1, -r.height() / 4 - 1);
        painter->drawLine(x.topLeft(), x.bottomRight());
        painter->drawLine(x.topRight(), x.bottomLeft());
        break;
    }
    case DockWindowResizeGrip:
        painter->fillRect(r, palette.mid());
        break;
    case ListViewBranch:
        painter->fillRect(r, palette.mid());
        break;
    case ListViewExpander: {
        // A box with a minus while its row is open, a plus while it is closed.
        painter->save();
        painter->fillRect(r, palette.base());
        painter->setPen(palette.dark().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        painter->setPen(palette.text().color());
        const QPoint c = r.center();
        painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        if (option->state & State_On)
            painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
        painter->restore();
        break;
    }
    case ComboBoxArrow: {
        // A solid triangle pointing down, centred in the square; grey on a disabled button.
        const int w = std::max(3, r.width() / 2) | 1;
        const int h = (w + 1) / 2;
        const QPoint c = r.center();
        const QPoint points[] = {{c.x() - w / 2, c.y() - h / 2}, {c.x() + w / 2 + 1, c.y() - h / 2},
                                 {c.x(), c.y() - h / 2 + h}};
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? palette.buttonText().color() : palette.mid().color());
        painter->drawPolygon(points, 3);
        painter->restore();
        break;
    }
    case ToggleBar: {
        // A raised strip with a short grip across its middle; the grip lies along the strip, which
        // runs across a vertical bar when the flag is set.
        painter->fillRect(r, over ? palette.button().color().lighter(110) : palette.button().color());
        painter->save();
        painter->setPen(palette.dark().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        const QPoint c = r.center();
        if (option->state & State_Horizontal) {
            // The grip is about a third of the strip long: 60 pixels give half = 10 and lines of
            // 21. The floor of 1 keeps it visible on a very short strip.
            const int half = std::max(1, r.width() / 6);
            for (int dy : {-1, 1})
                painter->drawLine(c.x() - half, c.y() + dy, c.x() + half, c.y() + dy);
        } else {
            const int half = std::max(1, r.height() / 6);
            for (int dx : {-1, 1})
                painter->drawLine(c.x() + dx, c.y() - half, c.x() + dx, c.y() + half);
        }
        painter->restore();
        break;
    }
    case ActivityBar:
        painter->fillRect(r, palette.window().color().darker(115));
        break;
    case ActivityTabBar:
        painter->fillRect(r, palette.window().color().darker(108));
        break;
    case ActivityTabBarTab:
        // The active layout's tab joins the tool row below it; the pointer lightens the others.
        painter->fillRect(r, option->state & State_Selected ? palette.window().color()
                             : over                         ? palette.button().color().lighter(110)
                                                            : palette.button().color());
        painter->setPen(palette.dark().color());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        break;
    case ActivityToolBar:
        painter->fillRect(r, palette.window());
        break;
    case ActivityStatusBar:
        painter->fillRect(r, palette.base());
        painter->setPen(palette.mid().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case ActivityToolBtn:
        // A button that is on keeps its darker ground even under the pointer. The pointer counts
        // on an enabled button alone, so a disabled one stays flat, though it still gets the
        // ground and frame when it is on.
        if (option->state & State_On)
            painter->fillRect(r, palette.mid());
        else if (over && enabled)
            painter->fillRect(r, palette.button().color().lighter(110));
        else
            painter->fillRect(r, palette.window());
        if ((over && enabled) || (option->state & State_On)) {
            painter->setPen(palette.dark().color());
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        break;
    case ActivityToolDiv: {
        painter->fillRect(r, palette.window());
        const int x = r.left() + r.width() / 2;
        painter->setPen(palette.mid().color());
        painter->drawLine(x, r.top() + 2, x, r.bottom() - 2);
        break;
    }
    case AHTabBar:
        painter->fillRect(r, palette.window().color().darker(108));
        break;
    case AHTab:
        // The tab whose pane shows stands out; the pointer lightens it.
        painter->fillRect(r, option->state & State_HasFocus ? palette.base().color()
                             : over                         ? palette.button().color().lighter(110)
                                                            : palette.button().color());
        painter->setPen(palette.dark().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case PaneGroupTabBar:
        // The strip under a pane group's tabs, one line darker at its foot.
        painter->fillRect(r, palette.window());
        painter->setPen(palette.mid().color());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case TabOptionsButton: {
        // A small downward arrow: the pane's options menu drops from here.
        painter->fillRect(r, over ? palette.button().color().lighter(110) : palette.button().color());
        const QPoint c = r.center();
        // For a button 16 square h is 4, which gives an arrow 8 wide with its top 2 above the
        // centre and its tip 3 below. The floor of 2 keeps it visible on a small button.
        const int h = std::max(2, std::min(r.width(), r.height()) / 4);
        const QPoint arrow[] = {QPoint(c.x() - h, c.y() - h / 2), QPoint(c.x() + h, c.y() - h / 2),
                                QPoint(c.x(), c.y() + h / 2 + 1)};
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? palette.buttonText() : palette.mid());
        painter->drawPolygon(arrow, 3);
        painter->restore();
        break;
    }
    case AHButton: {
        // A pin: upright while the group is pinned, lying while it is folded away.
        painter->fillRect(r, over ? palette.button().color().lighter(110) : palette.button().color());
        const QPoint c = r.center();
        const int h = std::max(2, std::min(r.width(), r.height()) / 3);
        painter->setPen(palette.buttonText().color());
        // Both forms use the same two pieces, a square head with sides of h and a needle of length
        // h. Upright, the head is above the centre and the needle points down; lying, the head is
        // to the right and the needle points left.
        if (option->state & State_On) {
            painter->drawRect(c.x() - h / 2, c.y() - h, h, h);
            painter->drawLine(c.x(), c.y(), c.x(), c.y() + h);
        } else {
            painter->drawRect(c.x(), c.y() - h / 2, h, h);
            painter->drawLine(c.x() - h, c.y(), c.x(), c.y());
        }
        break;
    }
    case PoseDot:
    case PoseControlPoint: {
        // A filled square until a definition draws them: the selected dot in the highlight, dots
        // that the drag point blends in the dark shade, the others in the text colour.
        QColor fill = palette.windowText().color();
        // A dot that is both selected and blended shows as selected, because that flag is tested
        // first.
        if (option->state & State_Selected)
            fill = palette.highlight().color();
        else if (option->state & State_Active)
            fill = palette.dark().color();
        painter->fillRect(r, fill);
        break;
    }
    case AHUpButton:
    case AHDownButton:
    case AHLeftButton:
    case AHRightButton: {
        static const PrimitiveElement arrows[] = {PE_IndicatorArrowUp, PE_IndicatorArrowDown, PE_IndicatorArrowRight,
                                                  PE_IndicatorArrowLeft};
        painter->fillRect(r, option->state & State_Sunken ? palette.mid() : palette.button());
        // The arrow is asked of the base style directly and not through drawPrimitive, so this
        // plain button gets the plain arrow without a lookup in the definition.
        QProxyStyle::drawPrimitive(arrows[number - AHUpButton], option, painter, widget);
        break;
    }
    default:
        // This must call the base class. Calling drawPrimitive of this style would come straight
        // back here for an element that no definition draws, and never end.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        break;
    }
}

// Sends each control to the method or primitive that draws it. With a definition, Qt's controls
// are tried first as special cases, then in the table of primitives, then by the switch for menus
// and the combo box label. The style's own controls follow and work with or without a definition.
// Whatever is left goes to the base style, so each branch that has drawn must return.
void KyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    if (hasDefinition() && element == CE_ProgressBarContents) {
        drawProgressBarContents(option, painter, widget);
        return;
    }
    if (hasDefinition() && element == CE_PushButtonBevel) {
        // The default button is drawn by its own primitive.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The cast gives null for an option of another type, and such a button is then drawn as an
        // ordinary one.
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
        drawDefinitionPrimitive(getPrimitive(isDefault ? 0x1 : 0x0), option, painter, widget, false);
        return;
    }
    if (hasDefinition() && element == CE_PushButtonLabel) {
        drawPushButtonLabel(option, painter, widget);
        return;
    }
    if (hasDefinition() && element == CE_ProgressBarGroove) {
        drawPrimitive(PrimitiveElement(ProgressBarGroove), option, painter, widget);
        return;
    }
    if (hasDefinition() && static_cast<unsigned int>(element) < unsigned(CE_CustomBase)) {
        // The parts the older toolkit drew as primitives (the scroll bar's, the rubber band) are
        // the definition's primitives.
        const int row = KyStyleNameMaps::toolkitControlPrimitive(int(element));
        // The table is asked before the switch, so the cases below are reached just for elements
        // that have no row in it.
        if (row >= 0) {
            drawDefinitionPrimitive(getPrimitive(unsigned(row)), option, painter, widget, false);
            return;
        }
        // An element that is neither in the table nor listed here leaves the switch and ends at
        // the base style, since the tests in between match the style's own numbers.
        switch (element) {
        case CE_MenuItem:
            drawMenuItem(option, painter, widget);
            return;
        case CE_MenuBarItem:
            drawMenuBarItem(option, painter, widget);
            return;
        case CE_MenuBarEmptyArea:
            drawPrimitive(PrimitiveElement(MenuBarEmptyArea), option, painter, widget);
            return;
        case CE_ComboBoxLabel:
            drawComboBoxLabel(option, painter, widget);
            return;
        default:
            break;
        }
    }
    // The style's own controls are compared as plain numbers because they are not enumerators of
    // Qt's ControlElement.
    if (static_cast<unsigned int>(element) == CE_WidgetGroupBar) {
        drawWidgetGroupBar(option, painter, widget);
        return;
    }
    // The pin, options and scroll buttons are their primitives.
    switch (static_cast<unsigned int>(element)) {
    case CE_AHButton:
        drawPrimitive(PrimitiveElement(AHButton), option, painter, widget);
        return;
    case CE_TabOptionsButton:
        drawPrimitive(PrimitiveElement(TabOptionsButton), option, painter, widget);
        return;
    case CE_DockWindowTitle:
        drawDockWindowTitle(option, painter, widget);
        return;
    case CE_AHUpButton:
        drawPrimitive(PrimitiveElement(AHUpButton), option, painter, widget);
        return;
    case CE_AHDownButton:
        drawPrimitive(PrimitiveElement(AHDownButton), option, painter, widget);
        return;
    case CE_AHLeftButton:
        drawPrimitive(PrimitiveElement(AHLeftButton), option, painter, widget);
        return;
    case CE_AHRightButton:
        drawPrimitive(PrimitiveElement(AHRightButton), option, painter, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Draws a group's title bar from back to front: the bar, the open or closed arrow, then the text.
// Indent and text come from the widget, not from the option, so for another kind of widget nothing
// is drawn.
void KyStyle::drawWidgetGroupBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qobject_cast<const KyWidgetGroupBar*>(widget);
    if (!bar || !option || !painter)
        return;
    const QRect r = option->rect;
    drawPrimitive(PrimitiveElement(WidgetGroupBar), option, painter, widget);
    QStyleOption arrow = *option;
    // The arrow gets a square as wide as the bar is high, starting at the indent. Working on a
    // copy leaves the caller's option as it was.
    arrow.rect = QRect(r.left() + bar->indent(), r.top(), r.height(), r.height());
    drawPrimitive(bar->isOpen() ? PE_IndicatorArrowDown : PE_IndicatorArrowRight, &arrow, painter, widget);
    const KyTextStyle text = textStyle(TextStyle::WidgetGroup, widget);
    const QFontMetrics metrics = text.fontMetrics();
    // Font and pen are set after the two primitives, which may have changed the pen.
    painter->setFont(text.font);
    painter->setPen(text.color);
    // drawText at a point takes the baseline, hence the ascent. A bar 20 high with a font 14 high
    // and an ascent of 11 has it at 3 + 11 = 14 below the top. The + 1 steps past the arrow's last
    // column and the 2 is the gap before the text.
    painter->drawText(arrow.rect.right() + 1 + 2, r.top() + (r.height() - metrics.height()) / 2 + metrics.ascent(),
                      bar->text());
}

// The slider and the divider bar are the style's own and are drawn here with or without a
// definition, while the combo box and the scroll bar need one. What remains goes to the base
// style.
void KyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (static_cast<unsigned int>(control) == CC_NumericSlider) {
        drawNumericSlider(option, painter, widget);
        return;
    }
    if (static_cast<unsigned int>(control) == CC_DividerBar) {
        drawDividerBar(option, painter, widget);
        return;
    }
    if (hasDefinition() && control == CC_ComboBox) {
        drawComboBox(option, painter, widget);
        return;
    }
    if (hasDefinition() && control == CC_ScrollBar) {
        // With a definition, a scroll bar is drawn just for a real QScrollBar. For any other
        // widget nothing is painted, in step with subControlRect, which gives empty rectangles
        // then.
        if (qobject_cast<const QScrollBar*>(widget))
            drawScrollBar(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Draws a divider bar as a handle, or as handle, toggle and handle along its length when the
// toggle is asked for. The place of the toggle must agree with subControlRect, which works it out
// on its own for the same sub-control.
void KyStyle::drawDividerBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter)
        return;
    const auto* bar = qobject_cast<const KyDividerBar*>(widget);
    const int barStyle = bar ? int(bar->barStyle()) : 0;
    static const unsigned int handles[] = {DividerBarHandle, DividerBarHandleSemi, DividerBarHandleThin};
    static const unsigned int toggles[] = {DividerBarToggle, DividerBarToggleSemi, DividerBarToggleThin};
    static const unsigned int lengths[] = {DividerGripLength, DividerGripLengthSemi, DividerGripLengthThin};
    // Styles beyond the named two are the thin one.
    const int which = barStyle == 0 ? 0 : barStyle == 1 ? 1 : 2;
    QStyleOption part = *option;
    // The parts are drawn as not pressed, whatever the bar's own state says. The other flags stay,
    // among them State_Horizontal, which the primitives need to know the direction.
    part.state &= ~State_Sunken;
    if (!(option->subControls & SC_DividerBarToggle)) {
        drawPrimitive(PrimitiveElement(DividerBarHandle), &part, painter, widget);
        return;
    }
    const QRect r = option->rect;
    const bool along = option->state & State_Horizontal;
    const int grip = pixelMetric(PixelMetric(lengths[which]), option, widget);
    const int length = along ? r.width() : r.height();
    // A bar no longer than the grip has no room for handles, so the toggle takes all of it. This
    // also keeps the division below from working on a negative length.
    if (length <= grip) {
        drawPrimitive(PrimitiveElement(toggles[which]), &part, painter, widget);
        return;
    }
    // The handle on both sides of the toggle, which sits in the middle as long as the grip.
    const int before = (length - grip) / 2;
    const QRect toggle = along ? QRect(r.left() + before, r.top(), grip, r.height())
                               : QRect(r.left(), r.top() + before, r.width(), grip);
    part.rect = along ? QRect(r.left(), r.top(), before, r.height()) : QRect(r.left(), r.top(), r.width(), before);
    // With a single pixel to spare, before is 0 and the first handle would be an empty rectangle,
    // so it is left out.
    if (part.rect.isValid())
        drawPrimitive(PrimitiveElement(handles[which]), &part, painter, widget);
    part.rect = along ? QRect(toggle.right() + 1, r.top(), r.right() - toggle.right(), r.height())
                      : QRect(r.left(), toggle.bottom() + 1, r.width(), r.bottom() - toggle.bottom());
    if (part.rect.isValid())
        drawPrimitive(PrimitiveElement(handles[which]), &part, painter, widget);
    part.rect = toggle;
    drawPrimitive(PrimitiveElement(toggles[which]), &part, painter, widget);
}

// Draws a dock window's title bar in the order ground, grip, close button, title. With a
// definition the rectangles are worked out from the option and a pixel metric; without one they
// come from the title bar widget, and for another widget the plain ground is all that is drawn.
// The title text needs the title bar widget in either case.
void KyStyle::drawDockWindowTitle(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter)
        return;
    const QPalette& palette = option->palette;
    const QRect r = option->rect;
    const auto* bar = qobject_cast<const KyDockWindowTitleBar*>(widget);
    QRect grip = bar ? bar->gripRect() : QRect();
    QRect close = bar ? bar->closeRect() : QRect();
    if (hasDefinition()) {
        // The definition's grip takes the bar but for the close button at its right end.
        const int t = pixelMetric(PixelMetric(DockWindowHandleThickness), option, widget);
        grip = QRect(r.x(), r.y(), r.width() - t, r.height());
        close = QRect(r.x() + r.width() - t - 1, r.y(), t, r.height());
    } else {
        painter->fillRect(r, palette.highlight().color().lighter(150));
        painter->setPen(palette.dark().color());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (!bar)
            return;
    }
    QStyleOption part = *option;
    part.rect = grip;
    drawPrimitive(PrimitiveElement(DockWindowGrip), &part, painter, widget);
    part.rect = close;
    // The option's flag is about the bar as a whole, so it is cleared and set again from the bar's
    // own answer; otherwise the close button would light up wherever the pointer is on the bar.
    // The grip, drawn before, keeps the flag as it came.
    part.state &= ~State_MouseOver;
    if (bar && bar->isOverClose())
        part.state |= State_MouseOver;
    drawPrimitive(PrimitiveElement(DockWindowCloseBtn), &part, painter, widget);
    if (const QWidget* window = bar ? widget->parentWidget() : nullptr) {
        const QString title = window->windowTitle();
        // The bar can be used without a test because a window was found, which needs a bar. The
        // title comes after the grip since the definition's grip spans the same area and would
        // paint over it.
        const int end = hasDefinition() ? close.left() : bar->gripRect().left();
        // The 8 are two margins of 4: with the bar starting at 0 and end at 100 the text has the
        // columns 4 to 95. The maximum stops a narrow bar from giving a negative width, and the
        // test below then skips the text.
        const QRect room(r.left() + 4, r.top(), std::max(0, end - r.left() - 8), r.height());
        if (!title.isEmpty() && room.width() > 0) {
            painter->setPen(palette.windowText().color());
            painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(title, Qt::ElideRight, room.width()));
        }
    }
}

// Draws those parts of the slider that the option asks for: text field, label, nudge buttons and
// last the bar. Their rectangles come from subControlRect, so drawing and hit testing agree, while
// text, position and the part under the pointer come from the widget. For a widget that is not a
// KySlider nothing is drawn.
void KyStyle::drawNumericSlider(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qobject_cast<const KySlider*>(widget);
    if (!slider || !option || !painter)
        return;
    const auto sub = [&](unsigned int part) {
        return subControlRect(ComplexControl(CC_NumericSlider), option, SubControl(part), widget);
    };
    const auto asked = [&](unsigned int part) { return (option->subControls & part) != 0; };
    // The pointer and enabled flags in the option belong to the whole slider, so both are cleared
    // and set again for the one part. Without this all parts would light up together.
    const auto primitive = [&](unsigned int element, const QRect& rect, bool over, bool enabled) {
        QStyleOption part = *option;
        part.rect = rect;
        part.state &= ~(State_MouseOver | State_Enabled);
        if (over)
            part.state |= State_MouseOver;
        if (enabled)
            part.state |= State_Enabled;
        drawPrimitive(PrimitiveElement(element), &part, painter, widget);
    };
    const bool enabled = option->state & State_Enabled;
    // The ground is cleared first, because the parts need not cover the whole rectangle and text
    // would otherwise be drawn over its old form.
    painter->fillRect(option->rect, option->palette.window());

    if (slider->isTextVisible() && asked(SC_NumericSliderText)) {
        const QRect field = sub(SC_NumericSliderText);
        primitive(SliderTextField, field, slider->isInState(KySlider::Value), slider->isTextEditable());
        const KyTextStyle text = textStyle(TextStyle::Slider, widget);
        painter->setFont(text.font);
        painter->setPen(text.color);
        painter->drawText(field, Qt::AlignCenter | Qt::TextSingleLine, slider->getText());
    }
    if (slider->showingLabel() && asked(SC_NumericSliderLabel)) {
        const KyTextStyle text = textStyle(TextStyle::SliderLabel, widget);
        painter->setFont(text.font);
        painter->setPen(text.color);
        painter->drawText(sub(SC_NumericSliderLabel), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          slider->getLabel());
    }
    if (asked(SC_NumericSliderNudgeLeft))
        primitive(SliderNudgeLeft, sub(SC_NumericSliderNudgeLeft), slider->isInState(KySlider::Left), enabled);
    if (asked(SC_NumericSliderNudgeRight))
        primitive(SliderNudgeRight, sub(SC_NumericSliderNudgeRight), slider->isInState(KySlider::Right), enabled);

    const QRect bar = sub(SC_NumericSliderBar);
    // The bar comes last, so leaving here skips nothing else. The rectangle is invalid when the
    // slider is too narrow to hold more than its two ends.
    if (!asked(SC_NumericSliderBar) || !bar.isValid())
        return;
    const int indicator = styleHint(StyleHint(SliderHasIndicator), option, widget)
                              ? pixelMetric(PixelMetric(SliderIndicatorExtent), option, widget)
                              : 0;
    // Room is the distance the indicator can travel. It must not be negative, since std::clamp
    // below needs its upper bound to be no less than the lower one.
    const int room = std::max(0, bar.width() - indicator);
    // Values outside the range still mark the nearer end, never outside the bar.
    const int x = std::clamp(int(float(room) * slider->getPosition()), 0, room);
    // Full part, indicator and empty part fill the bar without a gap. A bar of 104 with an
    // indicator of 4 has a room of 100; position 0.25 gives 25 full, 4 for the indicator and 75
    // empty. Parts of no width are skipped, and without an indicator the other two meet at x.
    if (slider->isClamped()) {
        if (x > 0)
            primitive(SliderFull, QRect(bar.left(), bar.top(), x, bar.height()), false, enabled);
        if (indicator > 0)
            primitive(SliderIndicator, QRect(bar.left() + x, bar.top(), indicator, bar.height()), false, enabled);
        if (room - x > 0)
            primitive(SliderEmpty, QRect(bar.left() + x + indicator, bar.top(), room - x, bar.height()), false,
                      enabled);
    } else {
        // An unclamped slider has no full or empty share to show, so one primitive covers the bar
        // and the indicator is laid over it.
        primitive(SliderInfinite, bar, false, enabled);
        if (indicator > 0)
            primitive(SliderIndicatorInf, QRect(bar.left() + x, bar.top(), indicator, bar.height()), false, enabled);
    }
}

// Gives the rectangles of the parts that drawing and hit testing share. The divider bar and the
// slider are answered with or without a definition; the combo box's edit field and the scroll bar
// just with one. The rest is asked of the base style.
QRect KyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                              const QWidget* widget) const
{
    if (static_cast<unsigned int>(control) == CC_DividerBar) {
        // Any part of the divider bar other than the toggle is the whole bar, and without an
        // option there is no rectangle to give.
        if (!option || static_cast<unsigned int>(subControl) != SC_DividerBarToggle)
            return option ? option->rect : QRect();
        // The toggle sits in the middle of the bar, as long as the grip of its bar style.
        const auto* bar = qobject_cast<const KyDividerBar*>(widget);
        static const unsigned int lengths[] = {DividerGripLength, DividerGripLengthSemi, DividerGripLengthThin};
        const int which = bar && int(bar->barStyle()) >= 0 && int(bar->barStyle()) <= 2 ? int(bar->barStyle()) : 0;
        const QRect r = option->rect;
        const bool along = option->state & State_Horizontal;
        // The length is at least 1 and at most that of the bar, so a bar shorter than the grip is
        // toggle throughout, as drawDividerBar paints it. A bar of 100 with a grip of 40 puts the
        // toggle at 30.
        const int length = std::min(along ? r.width() : r.height(),
                                    std::max(1, pixelMetric(PixelMetric(lengths[which]), option, widget)));
        return along ? QRect(r.left() + (r.width() - length) / 2, r.top(), length, r.height())
                     : QRect(r.left(), r.top() + (r.height() - length) / 2, r.width(), length);
    }
    if (hasDefinition() && control == CC_ComboBox && subControl == SC_ComboBoxEditField && option) {
        const QRect r = option->rect;
        // A QRect made from two points includes both. A combo box of 100 by 24 at the origin gives
        // (9, 3) to (81, 20), which keeps 9 pixels clear on the left, 18 on the right and 3 above
        // and below.
        return QRect(QPoint(r.x() + 9, r.y() + 3), QPoint(r.x() + r.width() - 19, r.y() + r.height() - 4));
    }
    if (hasDefinition() && control == CC_ScrollBar)
        return qobject_cast<const QScrollBar*>(widget) ? scrollBarRect(option, subControl, widget) : QRect();
    if (static_cast<unsigned int>(control) != CC_NumericSlider)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* slider = qobject_cast<const KySlider*>(widget);
    if (!slider)
        return QRect();
    // The slider's rectangles come from the widget and the style's metrics, not from option->rect.
    const QRect r = slider->getSliderRect();
    const int cap = pixelMetric(PixelMetric(SliderEndWidth), option, widget);
    const int h = pixelMetric(PM_SliderThickness, option, widget);
    switch (static_cast<unsigned int>(subControl)) {
    case SC_NumericSliderBar:
        // The ends take cap pixels each and the bar what lies between. With 200 pixels and a cap
        // of 12 the bar is 176 wide and starts at 12. If the two ends leave nothing, the result is
        // invalid, which drawNumericSlider tests for. The height is the slider thickness and not
        // that of the widget's rectangle.
        return r.isValid() ? QRect(r.left() + cap, r.top(), r.width() - 2 * cap, h) : r;
    case SC_NumericSliderNudgeLeft:
        return r.isValid() ? QRect(r.left(), r.top(), cap, h) : r;
    case SC_NumericSliderNudgeRight:
        // The + 1 is there because right() is the last column inside: for columns 0 to 199 and a
        // cap of 12 the button covers 188 to 199.
        return r.isValid() ? QRect(r.right() - cap + 1, r.top(), cap, h) : r;
    case SC_NumericSliderText:
        // Parts the slider does not show have an empty rectangle, so that no click can land on
        // them.
        return slider->isTextVisible() ? slider->getTextRect() : QRect();
    case SC_NumericSliderEdit:
        return slider->isTextVisible() ? slider->getEditRect() : QRect();
    case SC_NumericSliderLabel:
        return slider->showingLabel() ? slider->getLabelRect() : QRect();
    default:
        return QRect();
    }
}
