#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>
#include <QtGui/QImage>

// Sums the frames of a multi-pass render, each with its weight, and puts the sum back into the
// frame buffer or hands it out as a picture: an accumulation buffer of our own, in floats, since
// frame buffer objects have none.
class KYCORE_EXPORT KyOGLAccumulator
{
public:
    // Over that rectangle of the frame buffer, from its lower-left corner. A rectangle too large
    // for memory is logged and leaves the accumulator doing nothing.
    explicit KyOGLAccumulator(const QRect& rect);
    ~KyOGLAccumulator();
    KyOGLAccumulator(const KyOGLAccumulator&) = delete;
    KyOGLAccumulator& operator=(const KyOGLAccumulator&) = delete;

    // Adds the current frame's pixels times weight; a pixel's coverage counts whole (any alpha
    // but 0 as 1).
    void accumulate(float weight);
    // Clamps the sum to 0 … 1 and writes it over the rectangle of the current frame buffer,
    // cleared to the active view's background first.
    void drawPixels();
    // The sum as a picture with alpha, each component clamped; without a pass, an empty picture
    // of the rectangle's size without alpha.
    QImage getImage() const;
    // The passes added since it was made.
    int getNumPasses() const { return m_passes; }

private:
    QImage getImageFromBuffer(const float* buffer) const;

    int m_passes = 0;
    float* m_read = nullptr;
    float* m_sum = nullptr;
    QRect m_rect;
};
