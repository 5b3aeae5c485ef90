#pragma once

#include "base/kycoreexport.h"
#include "render/kyrenderbucket.h"

// The pixels of a renderer's bucket: width × height RGBA bytes, from the render cache when they
// fit one of its blocks, else from the heap.
class KYCORE_EXPORT KyCachedBucket : public KyRenderBucket
{
public:
    // The caller has checked that width × height × 4 fits an int; either may be 0 (no pixels).
    // Throws "Out of Memory" when the pixels cannot be had.
    KyCachedBucket(int x, int y, int width, int height);
    ~KyCachedBucket() override;

    void setX(int x) override { m_x = x; }
    int getX() const override { return m_x; }
    void setY(int y) override { m_y = y; }
    int getY() const override { return m_y; }
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    unsigned char* data() override { return m_pixels; }
    const unsigned char* data() const override { return m_pixels; }
    int getDataFormat() const override { return RgbaBytes; }

    bool ownsHeapBlock() const { return m_ownsHeapBlock; }

protected:
    // Pixels that lie elsewhere (null for none), which the bucket leaves alone when it goes.
    KyCachedBucket(int x, int y, int width, int height, unsigned char* pixels);

private:
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    unsigned char* m_pixels = nullptr;
    bool m_ownsHeapBlock = false;
    bool m_ownsPixels = true;
};
