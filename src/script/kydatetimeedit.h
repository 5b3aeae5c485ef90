#pragma once

#include "script/kywidget.h"

#include <QtCore/QDateTime>

class QDateTimeEdit;

// The scripts' date and time edit: the date properties act on the edit's date, its date range and
// the separator of its date fields, the time properties on its time, time range and time fields.
class KYCORE_EXPORT KyDateTimeEdit : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ getDate WRITE setDate)
    Q_PROPERTY(QDate dateMin READ getDateMin WRITE setDateMin)
    Q_PROPERTY(QDate dateMax READ getDateMax WRITE setDateMax)
    Q_PROPERTY(QString dateSeparator READ getDateSeparator WRITE setDateSeparator)
    Q_PROPERTY(QTime time READ getTime WRITE setTime)
    Q_PROPERTY(QTime timeMin READ getTimeMin WRITE setTimeMin)
    Q_PROPERTY(QTime timeMax READ getTimeMax WRITE setTimeMax)
    Q_PROPERTY(QString timeSeparator READ getTimeSeparator WRITE setTimeSeparator)

public:
    explicit KyDateTimeEdit(KyWidget* parent);
    ~KyDateTimeEdit() override;

    QDate getDate() const;
    void setDate(const QDate& date);
    QDate getDateMin() const;
    void setDateMin(const QDate& date);
    QDate getDateMax() const;
    void setDateMax(const QDate& date);
    QString getDateSeparator() const;
    void setDateSeparator(const QString& separator);
    QTime getTime() const;
    void setTime(const QTime& time);
    QTime getTimeMin() const;
    void setTimeMin(const QTime& time);
    QTime getTimeMax() const;
    void setTimeMax(const QTime& time);
    QString getTimeSeparator() const;
    void setTimeSeparator(const QString& separator);

signals:
    void valueChanged(const QDateTime& datetime);

private:
    QDateTimeEdit* edit() const;
};
