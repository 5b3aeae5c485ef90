#pragma once

#include "style/kystyle.h"

// The application style with the built-in look and no definition file, whose metrics, hints and
// text styles a test sets to the values it measures against.
class KyTestStyle : public KyStyle
{
    Q_OBJECT
public:
    KyTestStyle();

    using KyStyle::setPixelMetric;
    using KyStyle::setStyleHint;
    using KyStyle::setTextStyle;
    using KyStyle::addTextStyle;
};
