/*
 * Paints a colour with its three channel numbers and lets the user change it in three ways.
 * paintEvent() records where each number stands, and the mouse handlers test against those areas:
 * a left press on a number starts a drag, a left press elsewhere opens the colour dialog, and a
 * right press opens a typed entry in a line edit shared by all swatches. Each way goes through
 * setValue(), between one editStart() and one editEnd(), so a listener can treat it as a single
 * edit.
 */
#include "interface/kycolorwgt.h"

#include "interface/kyarithmeticevaluator.h"
#include "interface/kycolorswatch.h"
#include "style/kystyle.h"

#include <QtGui/QBitmap>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The one entry line of every swatch of the process, made at the first typed entry and kept until
// the program ends; between entries it has no parent and is hidden.
QLineEdit* kyColorEdit = nullptr;

} // namespace

struct KyColorWgt::Private
{
    QColor value;
    // Put back when a drag is cancelled.
    QColor dragStartColor;
    QString channelTexts[3];
    // Empty until the first paint with a definite colour, so before that a left press opens the
    // dialog.
    QRect channelAreas[3];
    float dragValue = 0.0f;
    float dragStartValue = 0.0f;
    QPoint dragStartPoint;
    bool indeterminate = false;
    bool dragging = false;
    // 0 none, 1 red, 2 green, 3 blue.
    int channel = 0;
};

KyColorWgt::KyColorWgt(const QColor& color, QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->value = color;
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over the numbers.
    setMouseTracking(true);
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    setMinimumSize(3 * h, h);
}

KyColorWgt::~KyColorWgt()
{
    // The shared entry outlives every swatch.
    if (kyColorEdit && kyColorEdit->parentWidget() == this) {
        kyColorEdit->disconnect(this);
        kyColorEdit->removeEventFilter(this);
        kyColorEdit->hide();
        // QWidget's destructor deletes its children; an entry left parented here would be deleted
        // with the swatch and leave kyColorEdit dangling.
        kyColorEdit->setParent(nullptr);
    }
}

QSize KyColorWgt::sizeHint() const
{
    return QSize(60, 20);
}

QColor KyColorWgt::getValue() const
{
    return d->value;
}

bool KyColorWgt::isIndeterminate() const
{
    return d->indeterminate;
}

void KyColorWgt::setValue(const QColor& color)
{
    // An indeterminate swatch reports even the colour it already holds, since the other colours it
    // stands for may differ from it. The flag itself is left for the owner to clear.
    if (color == d->value && !d->indeterminate)
        return;
    d->value = color;
    emit colorChanged(color);
    update();
}

void KyColorWgt::setIndeterminate(bool onOff)
{
    if (d->indeterminate == onOff)
        return;
    d->indeterminate = onOff;
    // mouseMoveEvent() returns early while indeterminate, so a drag cursor set before would stay.
    if (onOff)
        unsetCursor();
    update();
}

void KyColorWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state = KyColorSwatch::frameState(this);
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ColorButton), &option, &painter, this);

    // The colour shows only inside the well, whose shape the style draws into a mask.
    QPixmap well(size());
    well.fill(Qt::transparent);
    QPixmap shape(size());
    shape.fill(Qt::color0);
    {
        QPainter shapePainter(&shape);
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ColorButtonWellMask), &option, &shapePainter, this);
    }
    {
        QPainter wellPainter(&well);
        wellPainter.fillRect(well.rect(), KyColorSwatch::fill(d->value, d->indeterminate));
    }
    // Both painters have ended with their blocks by now; Qt does not allow a mask to be set on a
    // pixmap that is still being painted on.
    well.setMask(QBitmap::fromPixmap(shape));
    painter.drawPixmap(0, 0, well);

    // An indeterminate swatch keeps the number areas of its last paint.
    if (d->indeterminate)
        return;
    // Green weighs one half, red and blue a quarter each. Pure green gives 127 and black digits,
    // pure red gives 63 and white ones.
    const int brightness = ((d->value.red() + d->value.blue()) / 2 + d->value.green()) / 2;
    painter.setPen(brightness > 120 ? Qt::black : Qt::white);
    const QFontMetrics metrics = fontMetrics();
    const int third = width() / 3;
    const int baseline = (metrics.ascent() + height()) / 2 - 1;
    const int values[3] = {d->value.red(), d->value.green(), d->value.blue()};
    for (int k = 0; k < 3; ++k) {
        d->channelTexts[k] = QString::number(values[k]);
        const int textWidth = metrics.horizontalAdvance(d->channelTexts[k]);
        const int x = (third - textWidth) / 2 + k * third;
        // As wide as the digits but as high as the swatch: at width 90 a middle number 18 wide is
        // hit from x 36 to 53.
        d->channelAreas[k] = QRect(x, 0, textWidth, height());
        painter.drawText(x, baseline, d->channelTexts[k]);
    }
}

void KyColorWgt::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        event->accept();
        if (!d->indeterminate) {
            for (int k = 0; k < 3; ++k) {
                if (d->channelAreas[k].contains(pos)) {
                    d->channel = k + 1;
                    d->dragValue = float(channelValue(d->channel));
                    startSpinnerDrag(pos);
                    return;
                }
            }
        }
        pickColor();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (d->indeterminate)
            return;
        // A right press while the left button drags cancels the drag instead of opening an entry.
        if (d->dragging)
            endSpinnerDrag(false);
        else
            beginLineEdit(pos.x());
        return;
    }
    event->ignore();
}

void KyColorWgt::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (d->dragging) {
        dragSpinner(pos);
        return;
    }
    if (d->indeterminate)
        return;
    const bool overNumber = std::any_of(std::begin(d->channelAreas), std::end(d->channelAreas),
                                        [&pos](const QRect& area) { return area.contains(pos); });
    if (overNumber)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void KyColorWgt::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        event->ignore();
        return;
    }
    // Either button's release accepts the drag; after a cancelled one dragging is already false,
    // and the release changes nothing.
    if (d->dragging) {
        endSpinnerDrag(true);
        event->accept();
        return;
    }
    // A right release goes on to the parent, where the editor's menu may be.
    if (button == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void KyColorWgt::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (isEnabled())
        update();
}

void KyColorWgt::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (isEnabled())
        update();
}

int KyColorWgt::channelValue(int channel) const
{
    // Every value other than 1 and 2 reads blue, so the channel must be set before this is called.
    return channel == 1 ? d->value.red() : channel == 2 ? d->value.green() : d->value.blue();
}

QColor KyColorWgt::withChannel(int channel, int value) const
{
    QColor color = d->value;
    if (channel == 1)
        color.setRed(value);
    else if (channel == 2)
        color.setGreen(value);
    else if (channel == 3)
        color.setBlue(value);
    return color;
}

void KyColorWgt::startSpinnerDrag(const QPoint& point)
{
    setCursor(Qt::SizeHorCursor);
    d->dragging = true;
    d->dragStartPoint = point;
    d->dragStartColor = d->value;
    d->dragStartValue = d->dragValue;
    emit editStart();
}

// The distance is taken from the press point, not from the last move. From 200, a move of 100
// stops at 255, and coming back to 40 gives 240 at once.
void KyColorWgt::dragSpinner(const QPoint& point)
{
    // A pixel sideways is a step of the channel; up and down mean nothing.
    d->dragValue = std::clamp(float(point.x() - d->dragStartPoint.x()) + d->dragStartValue, 0.0f, 255.0f);
    setValue(withChannel(d->channel, int(d->dragValue)));
}

void KyColorWgt::endSpinnerDrag(bool accept)
{
    unsetCursor();
    // The pointer returns to the number that was pressed, wherever the drag had taken it.
    QCursor::setPos(mapToGlobal(d->dragStartPoint));
    d->dragging = false;
    d->channel = 0;
    // Listeners have already received the dragged colours, so the old one is sent to them too,
    // before the edit closes.
    if (!accept)
        setValue(d->dragStartColor);
    emit editEnd();
}

void KyColorWgt::pickColor()
{
    KyColorSwatch::pick(this, d->value, tr("Select Color"));
}

void KyColorWgt::beginLineEdit(int xPos)
{
    if (!kyColorEdit) {
        kyColorEdit = new (std::nothrow) QLineEdit;
        if (!kyColorEdit)
            throw QStringLiteral("Out of Memory");
        kyColorEdit->setObjectName(QStringLiteral("ColorEdit"));
        kyColorEdit->setAlignment(Qt::AlignHCenter);
    }
    // An entry still running on another swatch ends first.
    if (auto* holder = qobject_cast<KyColorWgt*>(kyColorEdit->parentWidget()))
        holder->finishLineEdit();
    // Each third of the width opens its channel, even beside the digits; pixels left over by the
    // division count as blue. At width 90, x 65 opens blue.
    const int third = width() / 3;
    const int k = xPos < third ? 0 : xPos < 2 * third ? 1 : 2;
    // Must follow the call on the holder: that may be this very swatch, and finishLineEdit()
    // clears the channel.
    d->channel = k + 1;
    kyColorEdit->setParent(this);
    kyColorEdit->move(k * third, 0);
    // setParent() hides a widget, so it has to be shown again for each entry.
    kyColorEdit->show();
    kyColorEdit->setText(QString::number(channelValue(d->channel)));
    kyColorEdit->resize(third, height());
    kyColorEdit->setFocus();
    kyColorEdit->selectAll();
    connect(kyColorEdit, &QLineEdit::returnPressed, this, &KyColorWgt::finishLineEdit);
    kyColorEdit->installEventFilter(this);
    emit editStart();
}

bool KyColorWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == kyColorEdit && event->type() == QEvent::FocusOut)
        finishLineEdit();
    return QWidget::eventFilter(watched, event);
}

void KyColorWgt::finishLineEdit()
{
    // Once per entry, whichever of Return and the loss of focus comes first.
    if (!kyColorEdit || kyColorEdit->parentWidget() != this)
        return;
    // Hiding the line edit takes its focus away; with the filter and the connection gone, that
    // cannot end the entry again.
    kyColorEdit->disconnect(this);
    kyColorEdit->removeEventFilter(this);
    const QString text = kyColorEdit->text();
    kyColorEdit->hide();
    kyColorEdit->setParent(nullptr);

    // Cleared before setValue() and editEnd() run their listeners, so these find no entry in
    // progress.
    const int channel = d->channel;
    d->channel = 0;
    // Text that gives no number counts as 0; a negative number leaves the colour.
    double number = 0.0;
    if (!KyArithmeticEvaluator::evaluate(text, number))
        number = 0.0;
    // Fractions are cut and large numbers capped: 12.9 gives 12 and 300 gives 255.
    if (number >= 0.0)
        setValue(withChannel(channel, int(std::trunc(std::min(number, 255.0)))));
    // Sent even when the colour stayed the same, to match the editStart() of beginLineEdit().
    emit editEnd();
}
