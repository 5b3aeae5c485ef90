#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QtGlobal>

#include <memory>

class QFont;
class QPainter;

// The frame numbers of one strip, each laid out once for the strip's font and kept. A strip
// repaints on every change of the scene's time, mostly with the same numbers, and shaping a
// number's text costs more than drawing it: kept, a long range's long numbers cost no more
// to paint than a short range's.
class KYCORE_EXPORT KyTimeLineLabels
{
public:
    KyTimeLineLabels();
    ~KyTimeLineLabels();
    KyTimeLineLabels(const KyTimeLineLabels&) = delete;
    KyTimeLineLabels& operator=(const KyTimeLineLabels&) = delete;

    // The font of the numbers that follow; another font forgets every number laid out so far.
    void setFont(const QFont& font);
    // The advance of the number's text in the font, in whole pixels, as the font's metrics give it.
    int width(qint64 number);
    // Draws the number with the left end of its baseline at (x, baseline), in the painter's pen;
    // the painter holds the font given to setFont.
    void draw(QPainter& painter, int x, int baseline, qint64 number);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
