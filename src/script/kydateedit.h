/*
 * Declares the script-facing date edit, whose properties map onto a QDateEdit owned by no member
 * here: the accessors fetch it through the base class.
 */
#pragma once

#include "script/kywidget.h"

#include <QtCore/QDate>

class QDateEdit;

// The scripts' date edit; its separator is written into the format the date is shown in.
class KYCORE_EXPORT KyDateEdit : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ getDate WRITE setDate)
    Q_PROPERTY(QDate min READ getMin WRITE setMin)
    Q_PROPERTY(QDate max READ getMax WRITE setMax)
    Q_PROPERTY(QString separator READ getSeparator WRITE setSeparator)

public:
    explicit KyDateEdit(KyWidget* parent);
    ~KyDateEdit() override;

    QDate getDate() const;
    void setDate(const QDate& date);
    QDate getMin() const;
    void setMin(const QDate& date);
    QDate getMax() const;
    void setMax(const QDate& date);
    // Null when the widget is gone.
    QString getSeparator() const;
    void setSeparator(const QString& separator);

signals:
    // Carries the new date, whoever changed it.
    void valueChanged(const QDate& date);

private:
    // Null once the widget is gone, so callers test it.
    QDateEdit* dateEdit() const;
};
