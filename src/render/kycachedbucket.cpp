/*
 * Gives a bucket its pixel memory, from the render cache or, above MaxAllocation, from malloc, and
 * returns it to the same source; borrowed pixels are left alone.
 */
#include "render/kycachedbucket.h"

#include "render/kyrendercache.h"

#include <QtCore/QString>

#include <cstdlib>

KyCachedBucket::KyCachedBucket(int x, int y, int width, int height)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
{
    // Widened first, so that a large size cannot overflow an int; 0 leaves the pixels null.
    const qint64 bytes = qint64(width) * height * 4;
    if (bytes <= 0)
        return;
    if (bytes > KyRenderCache::MaxAllocation) {
        m_pixels = static_cast<unsigned char*>(std::malloc(size_t(bytes)));
        m_ownsHeapBlock = true;
    } else {
        m_pixels = static_cast<unsigned char*>(KyRenderCache::instance().alloc(int(bytes)));
    }
    // The destructor does not run after this throw, but nothing was obtained.
    if (!m_pixels)
        throw QString(QStringLiteral("Out of Memory"));
}

KyCachedBucket::KyCachedBucket(int x, int y, int width, int height, unsigned char* pixels)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_pixels(pixels)
    , m_ownsPixels(false)
{
}

KyCachedBucket::~KyCachedBucket()
{
    if (!m_ownsPixels)
        return;
    if (m_ownsHeapBlock)
        std::free(m_pixels);
    else
        KyRenderCache::instance().free(m_pixels);
}
