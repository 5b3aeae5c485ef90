/*
 * Wraps a QDateEdit for scripts: dates and limits go straight to the widget, while the separator
 * is read from and written into its display format by KyDateTimeSeparator. With the widget gone,
 * dates read as invalid and writes do nothing.
 */
#include "script/kydateedit.h"

#include "script/kydatetimeseparator.h"
#include "script/kyscriptnew.h"

#include <QtWidgets/QDateEdit>

KyDateEdit::KyDateEdit(KyWidget* parent) : KyWidget(kyScriptNew<QDateEdit>(widgetOf(parent)))
{
    // Fires for changes made by a script as well as by the user.
    connect(dateEdit(), &QDateEdit::dateChanged, this, &KyDateEdit::valueChanged);
}

KyDateEdit::~KyDateEdit() = default;

QDateEdit* KyDateEdit::dateEdit() const
{
    return static_cast<QDateEdit*>(getWidget());
}

QDate KyDateEdit::getDate() const
{
    QDateEdit* e = dateEdit();
    return e ? e->date() : QDate();
}

void KyDateEdit::setDate(const QDate& date)
{
    if (QDateEdit* e = dateEdit())
        e->setDate(date);
}

QDate KyDateEdit::getMin() const
{
    QDateEdit* e = dateEdit();
    return e ? e->minimumDate() : QDate();
}

void KyDateEdit::setMin(const QDate& date)
{
    if (QDateEdit* e = dateEdit())
        e->setMinimumDate(date);
}

QDate KyDateEdit::getMax() const
{
    QDateEdit* e = dateEdit();
    return e ? e->maximumDate() : QDate();
}

void KyDateEdit::setMax(const QDate& date)
{
    if (QDateEdit* e = dateEdit())
        e->setMaximumDate(date);
}

QString KyDateEdit::getSeparator() const
{
    QDateEdit* e = dateEdit();
    return e ? KyDateTimeSeparator::read(e->displayFormat(), KyDateTimeSeparator::Date) : QString();
}

void KyDateEdit::setSeparator(const QString& separator)
{
    // With "dd.MM.yyyy" shown, a separator of "-" gives "dd-MM-yyyy"; field order and widths stay.
    if (QDateEdit* e = dateEdit())
        e->setDisplayFormat(KyDateTimeSeparator::write(e->displayFormat(), KyDateTimeSeparator::Date, separator));
}
