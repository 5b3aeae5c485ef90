#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>

#include <vector>

// Sums the frames of a multi-pass render, each with its weight, and puts the sum back into the
// frame buffer: an accumulation buffer of our own, since frame buffer objects have none.
class KYCORE_EXPORT KyOGLAccumulator
{
public:
    // Over that rectangle of the frame buffer, from its lower-left corner.
    explicit KyOGLAccumulator(const QRect& rect);
    ~KyOGLAccumulator();
    KyOGLAccumulator(const KyOGLAccumulator&) = delete;
    KyOGLAccumulator& operator=(const KyOGLAccumulator&) = delete;

    // Adds the current frame's pixels times weight.
    void accumulate(float weight);
    // Writes the sum, clamped to 0..1, into the frame buffer.
    void drawPixels();
    // The passes added since it was made.
    int getNumPasses() const { return m_passes; }

private:
    QRect m_rect;
    std::vector<float> m_sum;
    std::vector<unsigned char> m_pixels;
    int m_passes = 0;
};
