#pragma once

#include "base/kycoreexport.h"

class KyRenderBucket;
class QImage;
class QPainter;

// The cheap, copyable handle of one rendered pixel rectangle (a bucket): copies share the bucket,
// and the last one to go frees it. Renderers make them on their own threads; a handle and its
// copies must stay on one thread at a time, since the bucket's count is not atomic.
//
// Sizes are checked in 64 bits: a negative width or height, or pixels whose byte count does not
// fit an int, give an empty handle rather than a bucket of the wrong size.
class KYCORE_EXPORT KyRenderData
{
public:
    KyRenderData();
    KyRenderData(const KyRenderData& other);
    KyRenderData(KyRenderData&& other) noexcept;
    KyRenderData& operator=(const KyRenderData& other);
    KyRenderData& operator=(KyRenderData&& other) noexcept;
    // A handle of a bucket made elsewhere, which goes with its last handle; null gives an empty
    // handle.
    explicit KyRenderData(KyRenderBucket* bucket);
    // The pixels of an image at (x, y), shared with the image.
    KyRenderData(int x, int y, const QImage& image);
    // w × h RGBA pixels at (x, y), not initialised.
    KyRenderData(int x, int y, int w, int h);
    // The same, filled with the w × h × 4 bytes at data.
    KyRenderData(int x, int y, int w, int h, const unsigned char* data);
    ~KyRenderData();

    // Replaces the bucket by a new one of w × h pixels at (0, 0); false (and no bucket) unless
    // both are at least 1 and the pixels fit.
    bool create(int w, int h);

    void setPos(int x, int y);
    void setX(int x);
    void setY(int y);
    int getX() const;
    int getY() const;
    int getWidth() const;
    int getHeight() const;
    unsigned char* data();
    const unsigned char* data() const;

    // Sets the pixels of image at (x + dx, y + dy), as far as they fall inside it, without
    // blending. False without a bucket or for a bucket of an unknown layout.
    bool copyToImage(QImage& image, int dx, int dy) const;
    // Draws the pixels with the painter at (x + dx, y + dy); opaque unless alpha is set.
    bool drawToPainter(QPainter& painter, int dx, int dy, bool alpha) const;

private:
    void reset(KyRenderBucket* bucket);

    KyRenderBucket* m_bucket = nullptr;
};
