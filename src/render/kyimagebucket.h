#pragma once

#include "base/kycoreexport.h"
#include "render/kyrenderbucket.h"

#include <QtGui/QImage>

// The pixels of an OpenGL render: a shallow copy of a 32-bit image, placed at (x, y).
class KYCORE_EXPORT KyImageBucket : public KyRenderBucket
{
public:
    KyImageBucket(int x, int y, const QImage& image);
    ~KyImageBucket() override;

    void setX(int x) override { m_x = x; }
    int getX() const override { return m_x; }
    void setY(int y) override { m_y = y; }
    int getY() const override { return m_y; }
    int getWidth() const override { return m_image.width(); }
    int getHeight() const override { return m_image.height(); }
    unsigned char* data() override;
    const unsigned char* data() const override;
    int getDataFormat() const override { return ArgbWords; }

private:
    int m_x;
    int m_y;
    QImage m_image;
};
