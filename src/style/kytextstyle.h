#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>

// One kind of text as the style draws it: the font, the colour and the metrics of the font.
struct KyTextStyle
{
    QFont font;
    QColor color;

    QFontMetrics fontMetrics() const { return QFontMetrics(font); }
};
