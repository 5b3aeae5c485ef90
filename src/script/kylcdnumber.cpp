/*
 * Shows numbers to scripts by wrapping a QLCDNumber, which holds the value, mode and style itself.
 * Calls fetch that widget anew through lcd(); when it is null, reads give a fixed default and
 * writes do nothing. Modes and segment styles travel as plain ints and are translated both ways
 * between the scripts' enumerations and Qt's.
 */
#include "script/kylcdnumber.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QLCDNumber>

#include <iterator>

KyLCDNumber::KyLCDNumber(KyWidget* parent) : KyWidget(kyScriptNew<QLCDNumber>(widgetOf(parent)))
{
    connect(lcd(), &QLCDNumber::overflow, this, &KyLCDNumber::overflow);
}

KyLCDNumber::~KyLCDNumber() = default;

QLCDNumber* KyLCDNumber::lcd() const
{
    // The constructor hands the base a QLCDNumber, which is what makes this unchecked cast valid.
    return static_cast<QLCDNumber*>(getWidget());
}

double KyLCDNumber::getValue() const
{
    QLCDNumber* w = lcd();
    return w ? w->value() : 0.0;
}

void KyLCDNumber::setValue(double value)
{
    // The argument's type picks the overload: a double here, an int in setIntValue().
    display(value);
}

int KyLCDNumber::getIntValue() const
{
    QLCDNumber* w = lcd();
    return w ? w->intValue() : 0;
}

void KyLCDNumber::setIntValue(int value)
{
    display(value);
}

int KyLCDNumber::getNumDigits() const
{
    QLCDNumber* w = lcd();
    return w ? w->digitCount() : 0;
}

void KyLCDNumber::setNumDigits(int digits)
{
    if (QLCDNumber* w = lcd())
        w->setDigitCount(digits);
}

bool KyLCDNumber::getSmallDecimalPoint() const
{
    QLCDNumber* w = lcd();
    return w && w->smallDecimalPoint();
}

void KyLCDNumber::setSmallDecimalPoint(bool small)
{
    if (QLCDNumber* w = lcd())
        w->setSmallDecimalPoint(small);
}

int KyLCDNumber::getMode() const
{
    QLCDNumber* w = lcd();
    // A null widget is read as Dec, so it leaves by the same path as a real decimal display.
    switch (w ? w->mode() : QLCDNumber::Dec) {
    case QLCDNumber::Hex:
        return Hex;
    case QLCDNumber::Oct:
        return Oct;
    case QLCDNumber::Bin:
        return Bin;
    case QLCDNumber::Dec:
        break;
    }
    return Dec;
}

void KyLCDNumber::setMode(int mode)
{
    // Indexed by the script's Mode, so the order must follow that enumeration: 2 picks Oct, and
    // getMode() then gives 2 back.
    static const QLCDNumber::Mode modes[] = {QLCDNumber::Hex, QLCDNumber::Dec, QLCDNumber::Oct, QLCDNumber::Bin};
    QLCDNumber* w = lcd();
    if (w && mode >= 0 && mode < int(std::size(modes)))
        w->setMode(modes[mode]);
}

int KyLCDNumber::getSegmentStyle() const
{
    QLCDNumber* w = lcd();
    switch (w ? w->segmentStyle() : QLCDNumber::Outline) {
    case QLCDNumber::Filled:
        return Filled;
    case QLCDNumber::Flat:
        return Flat;
    case QLCDNumber::Outline:
        break;
    }
    return Outline;
}

void KyLCDNumber::setSegmentStyle(int style)
{
    // The order follows SegmentStyle: 1 picks Filled, while 3 fails the range test below and
    // changes nothing.
    static const QLCDNumber::SegmentStyle styles[] = {QLCDNumber::Outline, QLCDNumber::Filled, QLCDNumber::Flat};
    QLCDNumber* w = lcd();
    if (w && style >= 0 && style < int(std::size(styles)))
        w->setSegmentStyle(styles[style]);
}

// Text that is not a number makes getValue() read 0 afterwards.
void KyLCDNumber::display(const QString& s)
{
    if (QLCDNumber* w = lcd())
        w->display(s);
}

void KyLCDNumber::display(int num)
{
    if (QLCDNumber* w = lcd())
        w->display(num);
}

void KyLCDNumber::display(double num)
{
    if (QLCDNumber* w = lcd())
        w->display(num);
}
