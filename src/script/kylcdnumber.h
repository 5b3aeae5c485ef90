/*
 * Declares the scripts' face of a QLCDNumber: properties for its state, slots to show a number or
 * text, and a signal for values too long for the digits. Properties and slots end at the same Qt
 * widget, so a value shown through a slot is also what the value properties read.
 */
#pragma once

#include "script/kywidget.h"

class QLCDNumber;

// The scripts' LCD number display. Writing a mode or segment style outside the enumerations is
// ignored.
class KYCORE_EXPORT KyLCDNumber : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ getValue WRITE setValue)
    Q_PROPERTY(int intValue READ getIntValue WRITE setIntValue)
    Q_PROPERTY(int numDigits READ getNumDigits WRITE setNumDigits)
    Q_PROPERTY(bool smallDecimalPoint READ getSmallDecimalPoint WRITE setSmallDecimalPoint)
    Q_PROPERTY(int mode READ getMode WRITE setMode)
    Q_PROPERTY(int segmentStyle READ getSegmentStyle WRITE setSegmentStyle)

public:
    // The capital names are aliases with equal values, so either spelling works. The values index
    // a table in setMode() and must stay 0 to 3.
    enum Mode { Hex = 0, Dec = 1, Oct = 2, Bin = 3, HEX = 0, DEC = 1, OCT = 2, BIN = 3 };
    Q_ENUM(Mode)
    enum SegmentStyle { Outline = 0, Filled = 1, Flat = 2 };
    Q_ENUM(SegmentStyle)

    explicit KyLCDNumber(KyWidget* parent);
    ~KyLCDNumber() override;

    double getValue() const;
    void setValue(double value);
    int getIntValue() const;
    void setIntValue(int value);
    int getNumDigits() const;
    void setNumDigits(int digits);
    bool getSmallDecimalPoint() const;
    void setSmallDecimalPoint(bool small);
    int getMode() const;
    void setMode(int mode);
    int getSegmentStyle() const;
    void setSegmentStyle(int style);

public slots:
    void display(const QString& s);
    void display(int num);
    void display(double num);

signals:
    void overflow();

private:
    // Can be null, so callers test it before use.
    QLCDNumber* lcd() const;
};
