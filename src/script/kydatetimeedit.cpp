/*
 * Lets scripts handle the date and the time of one QDateTimeEdit as separate properties. Both
 * halves share one value, one pair of limits and one display format, so a write replaces its own
 * half and leaves the other. Changes to either half come out through the same valueChanged signal.
 * With the widget gone, reads give invalid or null values and writes are ignored.
 */
#include "script/kydatetimeedit.h"

#include "script/kydatetimeseparator.h"
#include "script/kyscriptnew.h"

#include <QtWidgets/QDateTimeEdit>

KyDateTimeEdit::KyDateTimeEdit(KyWidget* parent) : KyWidget(kyScriptNew<QDateTimeEdit>(widgetOf(parent)))
{
    connect(edit(), &QDateTimeEdit::dateTimeChanged, this, &KyDateTimeEdit::valueChanged);
}

KyDateTimeEdit::~KyDateTimeEdit() = default;

QDateTimeEdit* KyDateTimeEdit::edit() const
{
    return static_cast<QDateTimeEdit*>(getWidget());
}

QDate KyDateTimeEdit::getDate() const
{
    QDateTimeEdit* e = edit();
    return e ? e->date() : QDate();
}

void KyDateTimeEdit::setDate(const QDate& date)
{
    if (QDateTimeEdit* e = edit())
        e->setDate(date);
}

QDate KyDateTimeEdit::getDateMin() const
{
    QDateTimeEdit* e = edit();
    return e ? e->minimumDate() : QDate();
}

void KyDateTimeEdit::setDateMin(const QDate& date)
{
    if (QDateTimeEdit* e = edit())
        e->setMinimumDate(date);
}

QDate KyDateTimeEdit::getDateMax() const
{
    QDateTimeEdit* e = edit();
    return e ? e->maximumDate() : QDate();
}

void KyDateTimeEdit::setDateMax(const QDate& date)
{
    if (QDateTimeEdit* e = edit())
        e->setMaximumDate(date);
}

QString KyDateTimeEdit::getDateSeparator() const
{
    QDateTimeEdit* e = edit();
    return e ? KyDateTimeSeparator::read(e->displayFormat(), KyDateTimeSeparator::Date) : QString();
}

void KyDateTimeEdit::setDateSeparator(const QString& separator)
{
    // Works on the shared format but touches date fields alone: "dd.MM.yyyy hh:mm" with "/"
    // becomes "dd/MM/yyyy hh:mm".
    if (QDateTimeEdit* e = edit())
        e->setDisplayFormat(KyDateTimeSeparator::write(e->displayFormat(), KyDateTimeSeparator::Date, separator));
}

QTime KyDateTimeEdit::getTime() const
{
    QDateTimeEdit* e = edit();
    return e ? e->time() : QTime();
}

void KyDateTimeEdit::setTime(const QTime& time)
{
    if (QDateTimeEdit* e = edit())
        e->setTime(time);
}

QTime KyDateTimeEdit::getTimeMin() const
{
    QDateTimeEdit* e = edit();
    return e ? e->minimumTime() : QTime();
}

void KyDateTimeEdit::setTimeMin(const QTime& time)
{
    if (QDateTimeEdit* e = edit())
        e->setMinimumTime(time);
}

QTime KyDateTimeEdit::getTimeMax() const
{
    QDateTimeEdit* e = edit();
    return e ? e->maximumTime() : QTime();
}

void KyDateTimeEdit::setTimeMax(const QTime& time)
{
    if (QDateTimeEdit* e = edit())
        e->setMaximumTime(time);
}

QString KyDateTimeEdit::getTimeSeparator() const
{
    QDateTimeEdit* e = edit();
    return e ? KyDateTimeSeparator::read(e->displayFormat(), KyDateTimeSeparator::Time) : QString();
}

void KyDateTimeEdit::setTimeSeparator(const QString& separator)
{
    // The counterpart for the time: "dd.MM.yyyy hh:mm" with "." becomes "dd.MM.yyyy hh.mm".
    if (QDateTimeEdit* e = edit())
        e->setDisplayFormat(KyDateTimeSeparator::write(e->displayFormat(), KyDateTimeSeparator::Time, separator));
}
