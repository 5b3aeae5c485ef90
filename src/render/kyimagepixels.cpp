/*
 * Weighs a size at four bytes a pixel against Qt's image reader limit, negative sides counting as
 * zero.
 */
#include "render/kyimagepixels.h"

#include <QtGui/QImageReader>

bool kyImageSizeAllowed(const QSize& size)
{
    const int limitMb = QImageReader::allocationLimit();
    if (limitMb <= 0)
        return true;
    const qint64 w = std::max(size.width(), 0), h = std::max(size.height(), 0);
    return w * h * 4 <= qint64(limitMb) * 1024 * 1024;
}
