/*
 * Wraps a QTimeEdit for scripts and relays its timeChanged signal as valueChanged. Reads and
 * writes go straight to the widget, so the time, the range and the display format live there
 * alone. Once the widget is destroyed, reads give a null time or string and writes do nothing.
 */
#include "script/kytimeedit.h"

#include "script/kydatetimeseparator.h"
#include "script/kyscriptnew.h"

#include <QtWidgets/QTimeEdit>

KyTimeEdit::KyTimeEdit(KyWidget* parent) : KyWidget(kyScriptNew<QTimeEdit>(widgetOf(parent)))
{
    // The base constructor has stored the widget by now, so timeEdit() can be used here.
    connect(timeEdit(), &QTimeEdit::timeChanged, this, &KyTimeEdit::valueChanged);
}

KyTimeEdit::~KyTimeEdit() = default;

QTimeEdit* KyTimeEdit::timeEdit() const
{
    return static_cast<QTimeEdit*>(getWidget());
}

QTime KyTimeEdit::getTime() const
{
    QTimeEdit* e = timeEdit();
    return e ? e->time() : QTime();
}

void KyTimeEdit::setTime(const QTime& time)
{
    // Qt clamps to the range: with a minimum of 08:00, 07:30 becomes 08:00.
    if (QTimeEdit* e = timeEdit())
        e->setTime(time);
}

QTime KyTimeEdit::getMin() const
{
    QTimeEdit* e = timeEdit();
    return e ? e->minimumTime() : QTime();
}

void KyTimeEdit::setMin(const QTime& time)
{
    if (QTimeEdit* e = timeEdit())
        e->setMinimumTime(time);
}

QTime KyTimeEdit::getMax() const
{
    QTimeEdit* e = timeEdit();
    return e ? e->maximumTime() : QTime();
}

void KyTimeEdit::setMax(const QTime& time)
{
    if (QTimeEdit* e = timeEdit())
        e->setMaximumTime(time);
}

QString KyTimeEdit::getSeparator() const
{
    QTimeEdit* e = timeEdit();
    return e ? KyDateTimeSeparator::read(e->displayFormat(), KyDateTimeSeparator::Time) : QString();
}

void KyTimeEdit::setSeparator(const QString& separator)
{
    if (QTimeEdit* e = timeEdit())
        e->setDisplayFormat(KyDateTimeSeparator::write(e->displayFormat(), KyDateTimeSeparator::Time, separator));
}
