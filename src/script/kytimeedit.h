/*
 * Declares a script wrapper whose properties are read from and written to a QTimeEdit on demand,
 * so it keeps no state of its own.
 */
#pragma once

#include "script/kywidget.h"

#include <QtCore/QTime>

class QTimeEdit;

// The scripts' time edit; its separator is written into the format the time is shown in.
class KYCORE_EXPORT KyTimeEdit : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QTime time READ getTime WRITE setTime)
    Q_PROPERTY(QTime min READ getMin WRITE setMin)
    Q_PROPERTY(QTime max READ getMax WRITE setMax)
    Q_PROPERTY(QString separator READ getSeparator WRITE setSeparator)

public:
    explicit KyTimeEdit(KyWidget* parent);
    ~KyTimeEdit() override;

    QTime getTime() const;
    void setTime(const QTime& time);
    QTime getMin() const;
    void setMin(const QTime& time);
    QTime getMax() const;
    void setMax(const QTime& time);
    QString getSeparator() const;
    void setSeparator(const QString& separator);

signals:
    // Also sent when a script, not the user, changes the time.
    void valueChanged(const QTime& time);

private:
    // Null once the widget is destroyed.
    QTimeEdit* timeEdit() const;
};
