#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

// One rectangle of rendered pixels, shared by the render data handles that refer to it. The
// count is a plain counter: a bucket changes threads only through a queue under its owner's
// mutex or inside an event.
class KYCORE_EXPORT KyRenderBucket : public KyRefCountedItem
{
public:
    // The pixel layouts of data(): rows from the top, no padding.
    enum DataFormat {
        // Four bytes a pixel: red, green, blue, alpha.
        RgbaBytes = 0,
        // One 32-bit word a pixel, 0xAARRGGBB (a 32-bit image's layout).
        ArgbWords = 1
    };

    ~KyRenderBucket() override;

    virtual void setX(int x) = 0;
    virtual int getX() const = 0;
    virtual void setY(int y) = 0;
    virtual int getY() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual unsigned char* data() = 0;
    virtual const unsigned char* data() const = 0;
    virtual int getDataFormat() const = 0;
};
