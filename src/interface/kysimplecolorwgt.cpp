/*
 * Paints one colour as a framed square and hands a left press to the shared colour picker. The
 * colour and the indeterminate flag are separate state: setting one leaves the other as it was,
 * and painting combines both into the fill.
 */
#include "interface/kysimplecolorwgt.h"

#include "interface/kycolorswatch.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <new>

struct KySimpleColorWgt::Private
{
    QColor value;
    bool indeterminate = false;
};

KySimpleColorWgt::KySimpleColorWgt(const QColor& color, QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->value = color;
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    setMinimumSize(h, h);
    resize(h, h);
}

KySimpleColorWgt::~KySimpleColorWgt() = default;

QColor KySimpleColorWgt::getValue() const
{
    return d->value;
}

bool KySimpleColorWgt::isIndeterminate() const
{
    return d->indeterminate;
}

void KySimpleColorWgt::setValue(const QColor& color)
{
    if (color == d->value)
        return;
    // Stored before the signal goes out, so a slot that reads getValue() sees the new colour, and
    // one that passes the same colour back ends at the test above.
    d->value = color;
    emit colorChanged(color);
    update();
}

void KySimpleColorWgt::setInderminate(bool onOff)
{
    if (d->indeterminate == onOff)
        return;
    d->indeterminate = onOff;
    if (onOff)
        unsetCursor();
    update();
}

void KySimpleColorWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state = KyColorSwatch::frameState(this);
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    painter.setBrush(KyColorSwatch::fill(d->value, d->indeterminate));
    // Leaves the bevel visible around the colour: in a 24-pixel square the rectangle starts at 4
    // and has a side of 16.
    painter.drawRect(4, 4, width() - 8, height() - 8);
}

void KySimpleColorWgt::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Qt offers an ignored press to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    KyColorSwatch::pick(this, d->value, tr("Select Color"));
}
