#include "render/kyimagebucket.h"

KyImageBucket::KyImageBucket(int x, int y, const QImage& image)
    : m_x(x)
    , m_y(y)
    , m_image(image)
{
    // The words are read as 32-bit rows; an image of another depth would be read past its end.
    if (!m_image.isNull() && m_image.depth() != 32)
        m_image = m_image.convertToFormat(QImage::Format_ARGB32);
}

KyImageBucket::~KyImageBucket() = default;

unsigned char* KyImageBucket::data()
{
    return m_image.isNull() ? nullptr : m_image.bits();
}

const unsigned char* KyImageBucket::data() const
{
    return m_image.isNull() ? nullptr : m_image.constBits();
}
