#pragma once

#include "style/kystyle.h"

// The application style with the built-in look and no definition file, whose metrics, hints and
// text styles a test sets to the values it measures against.
class KyTestStyle : public KyStyle
{
    Q_OBJECT
public:
    KyTestStyle();

    // The style on root and every widget below it, the deepest first, so that each widget's
    // style change finds its children in the new style already.
    static void setTreeStyle(QWidget* root, QStyle* style);

    using KyStyle::setPixelMetric;
    using KyStyle::setStyleHint;
    using KyStyle::setTextStyle;
    using KyStyle::addTextStyle;
};
