/*
 * Shows a clickable title strip that keeps a group's open flag, text and indent. A left press arms
 * it, a move disarms it, and a release while armed calls toggle(). That flips the flag and emits
 * changedState(), and showing or hiding the content is left to the receiver.
 */
#include "interface/kywidgetgroupbar.h"

#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

struct KyWidgetGroupBar::Private
{
    QString text;
    bool open = true;
    bool pressed = false;
    int indent = 0;
};

KyWidgetGroupBar::KyWidgetGroupBar(const QString& text, QWidget* parent, int indent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->text = text;
    d->indent = indent;
    setFixedHeight(barHeight);
}

KyWidgetGroupBar::~KyWidgetGroupBar() = default;

QString KyWidgetGroupBar::text() const
{
    return d->text;
}

void KyWidgetGroupBar::setText(const QString& text)
{
    if (d->text == text)
        return;
    d->text = text;
    update();
}

bool KyWidgetGroupBar::isOpen() const
{
    return d->open;
}

int KyWidgetGroupBar::indent() const
{
    return d->indent;
}

void KyWidgetGroupBar::toggle()
{
    d->open = !d->open;
    // Emitted after the flag has flipped, so a receiver that asks isOpen() gets the new state.
    emit changedState(d->open);
    update();
}

void KyWidgetGroupBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        d->pressed = true;
}

void KyWidgetGroupBar::mouseMoveEvent(QMouseEvent*)
{
    // A drag over the bar is no click.
    d->pressed = false;
}

void KyWidgetGroupBar::mouseReleaseEvent(QMouseEvent*)
{
    if (!d->pressed)
        return;
    d->pressed = false;
    toggle();
}

void KyWidgetGroupBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The plain option has no field for text or indent, so the bar itself goes along.
    style()->drawControl(QStyle::ControlElement(KyStyle::CE_WidgetGroupBar), &option, &painter, this);
}
