/*
 * Draws a property's label as a strip of fixed height: the style's background, the text, and a
 * lock at the right when locked. The setters store a value and schedule a repaint only if it
 * differs, and paintEvent() turns the stored values into the look.
 */
#include "interface/kypropertywgtlbl.h"

#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

struct KyPropertyWgtLbl::Private
{
    QString text;
    bool hidden = false;
    bool locked = false;
};

KyPropertyWgtLbl::KyPropertyWgtLbl(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    setFixedHeight(KyStyle::metric(KyStyle::SliderEndWidth, this));
}

KyPropertyWgtLbl::~KyPropertyWgtLbl() = default;

void KyPropertyWgtLbl::setText(const QString& text)
{
    if (d->text == text)
        return;
    d->text = text;
    update();
}

// Only changes how the label is drawn; the widget stays visible. It covers QWidget::setHidden(),
// which a call through a QWidget pointer would still reach and which does hide the widget.
void KyPropertyWgtLbl::setHidden(bool hidden)
{
    if (d->hidden == hidden)
        return;
    d->hidden = hidden;
    update();
}

void KyPropertyWgtLbl::setLocked(bool locked)
{
    if (d->locked == locked)
        return;
    d->locked = locked;
    update();
}

QString KyPropertyWgtLbl::getText() const
{
    return d->text;
}

bool KyPropertyWgtLbl::getHidden() const
{
    return d->hidden;
}

bool KyPropertyWgtLbl::getLocked() const
{
    return d->locked;
}

void KyPropertyWgtLbl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The enabled bit is taken over to show the hidden flag, so the widget's own enabled state
    // does not affect the background.
    option.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver);
    if (!d->hidden)
        option.state |= QStyle::State_Enabled;
    if (underMouse())
        option.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyLabel), &option, &painter, this);

    const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::PropertyLabel, this);
    painter.setFont(text.font);
    painter.setPen(text.color);
    // drawText() takes the baseline, so an ascent of 11 puts the top of the text at 0.
    painter.drawText(0, text.fontMetrics().ascent(), d->text);
    if (d->locked) {
        const QPixmap lock = style()->standardPixmap(QStyle::StandardPixmap(KyStyle::LockedPixmap), &option, this);
        // Leaves 2 pixels free at the right: with a width of 100 and a lock 12 wide, it starts at
        // 86 and ends at 98.
        painter.drawPixmap(width() - 2 - lock.width(), 0, lock);
    }
}

void KyPropertyWgtLbl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    repaint();
}

void KyPropertyWgtLbl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    repaint();
}

void KyPropertyWgtLbl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another style may give a different metric, and the fixed height would otherwise keep the old
    // one.
    if (event->type() == QEvent::StyleChange)
        setFixedHeight(KyStyle::metric(KyStyle::SliderEndWidth, this));
}
