/*
 * Draws the parts of a push button that has an arrow at its right end. paint() opens its own
 * painter on the button and puts down the bevel, the arrow and, on request, the label, so it
 * belongs inside the button's paint event. drawLabel() works on a painter handed to it and adds
 * only the icon, text and arrow. Both take the arrow's left edge from arrowLeft().
 */
#include "interface/kymenubuttonpainter.h"

#include "style/kystyle.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include <algorithm>

namespace KyMenuButtonPainter {

int arrowLeft(const QRect& rect, int arrowWidth, int margin)
{
    // QRect::right() is left + width - 1. With margin 20 and a 10 wide arrow, a rect from 0 with
    // width 100 gives max(79, 45) = 79, and width 24 gives max(3, 7) = 7. The centred term ignores
    // rect.left(), so rect has to start at x = 0, as a widget's rect() does.
    return std::max(rect.right() - margin / 2 - arrowWidth, (rect.width() - arrowWidth) / 2);
}

void paint(QPushButton& button, QStyleOptionButton& option, int margin, bool label)
{
    QStylePainter painter(&button);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QStyle* style = button.style();
    const QPixmap arrow = style->standardPixmap(QStyle::StandardPixmap(KyStyle::DownArrowPixmap), &option, &button);
    if (!arrow.isNull()) {
        const QRect r = button.rect();
        painter.drawPixmap(arrowLeft(r, arrow.width(), margin), r.top() + (button.height() - arrow.height()) / 2, arrow);
    }
    if (!label)
        return;
    // This changes the caller's option: its rect goes from the area the bevel used to the contents
    // area, so it must come after the bevel.
    option.rect = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

void drawLabel(QPushButton& button, QPainter* painter)
{
    const int arrow = KyStyle::metric(KyStyle::ComboBoxArrowExtent, &button);
    const int margin = KyStyle::metric(KyStyle::PropertyControlHeight, &button);
    const int ascent = QFontMetrics(button.font()).ascent();
    const QRect r = button.rect();
    const int h = r.height();

    QStyleOptionButton option;
    option.initFrom(&button);
    // initFrom() has already filled in state flags; they are dropped so that only the ones chosen
    // below reach the style.
    option.state = QStyle::State_None;
    if (button.isEnabled())
        option.state |= QStyle::State_Enabled;
    if (button.hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    if (button.isChecked())
        option.state |= QStyle::State_On;
    if (!button.isFlat() && !button.isDown())
        option.state |= QStyle::State_Raised;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.underMouse())
        option.state |= QStyle::State_MouseOver;

    // With margin 24 the text starts at 12, or behind a 16 wide icon at 12 + 16 + 4 = 32.
    int textLeft = margin / 2;
    if (!button.icon().isNull()) {
        const QIcon::Mode mode = button.isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = button.icon().pixmap(button.iconSize(), mode);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter->drawPixmap(margin / 2, (h - size.height()) / 2, pixmap);
        textLeft += size.width() + 4;
    }
    // A text longer than the button runs on under the arrow rather than being cut.
    painter->save();
    painter->setClipping(false);
    painter->setFont(button.font());
    painter->setPen(button.palette().color(button.isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           QPalette::ButtonText));
    // The point is the text's baseline: with h 30 and ascent 12 it lies at 9 + 12 = 21. Only the
    // ascent is centred; descenders hang below.
    painter->drawText(QPoint(textLeft, (h - ascent) / 2 + ascent), button.text());
    painter->restore();

    option.rect = QRect(arrowLeft(r, arrow, margin), r.top() + (h - arrow) / 2, arrow, arrow);
    button.style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ComboBoxArrow), &option, painter, &button);
}

} // namespace KyMenuButtonPainter
