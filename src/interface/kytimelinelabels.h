#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QtGlobal>

#include <memory>

class QPainter;

// The frame numbers of one strip, each laid out once and kept. A strip repaints on every change
// of the scene's time, mostly with the same numbers. Shaping a number costs more than drawing it,
// and on a raster target even drawing it glyph by glyph costs more than one copy of the number's
// finished pixels: kept as pixels there, a long range's long numbers cost hardly more to paint
// than a short range's. Other targets (vector output, scaled painters) get the number as text.
class KYCORE_EXPORT KyTimeLineLabels
{
public:
    KyTimeLineLabels();
    ~KyTimeLineLabels();
    KyTimeLineLabels(const KyTimeLineLabels&) = delete;
    KyTimeLineLabels& operator=(const KyTimeLineLabels&) = delete;

    // The numbers that follow are drawn with the painter as it is now: its font, pen colour,
    // device and transformation. Another font, colour or device resolution forgets every number
    // kept so far.
    void begin(const QPainter& painter);
    // The advance of the number's text in the font, in whole pixels, as the font's metrics give it.
    int width(qint64 number);
    // Draws the number with the left end of its baseline at (x, baseline) with the painter given
    // to begin.
    void draw(QPainter& painter, int x, int baseline, qint64 number);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
