/*
 * Holds the shared handle of a rendered pixel rectangle and copies its pixels into Qt images.
 * References are taken and given back in reset(), while a move passes the pointer on without
 * touching that bucket's count. The size is checked before a pixel bucket is made, so a handle can
 * be empty, and its getters then answer zero or null. copyToImage() and drawToPainter() both lead
 * to kyTransfer(), which clips the bucket against the image and writes its rows as 0xAARRGGBB
 * words.
 */
#include "render/kyrenderdata.h"

#include "render/kycachedbucket.h"
#include "render/kyimagebucket.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Whether w × h pixels of four bytes make a bucket: neither negative, the bytes within an int.
bool kyBucketSizeFits(int w, int h)
{
    // Zero passes here, so the sized constructors accept it, while create() turns it away itself.
    // The limit for a square is 23170 × 23170, which needs 2,147,395,600 bytes; 23171 × 23171
    // needs 2,147,580,964 and is above INT_MAX.
    return w >= 0 && h >= 0 && qint64(w) * h * 4 <= INT_MAX;
}

KyRenderBucket* kyNewCachedBucket(int x, int y, int w, int h)
{
    // nothrow covers only the memory of the bucket object; what its constructor throws still
    // reaches the caller. The handle's reference is not taken here but in the reset() that
    // receives the result.
    auto* bucket = new (std::nothrow) KyCachedBucket(x, y, w, h);
    if (!bucket)
        throw QString(QStringLiteral("Out of Memory"));
    return bucket;
}

// One row of RGBA bytes as 0xAARRGGBB words; opaque sets every alpha to 255.
inline void kyRgbaRowToArgb(const unsigned char* source, quint32* target, int count, bool opaque)
{
    // Or-ed into every pixel: zero leaves the source's alpha as it is.
    const quint32 alpha = opaque ? 0xFF000000u : 0u;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Read as a word the bytes are 0xAABBGGRR: red and blue trade places.
    for (int i = 0; i < count; ++i) {
        quint32 v;
        // Copied rather than read through a cast pointer, so the source needs no word alignment.
        std::memcpy(&v, source + size_t(i) * 4, 4);
        // Bytes 11 22 33 44 (R G B A) read as 0x44332211. The mask keeps 0x44002200, red moves up
        // to 0x00110000 and blue down to 0x33, which gives 0x44112233.
        target[i] = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu) | alpha;
    }
#else
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = source + size_t(i) * 4;
        target[i] = (quint32(p[3]) << 24) | (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2] | alpha;
    }
#endif
}

inline void kyArgbRow(const unsigned char* source, quint32* target, int count, bool opaque)
{
    // The source words already have the target's layout, so only a forced alpha needs a pass over
    // the pixels.
    if (!opaque) {
        std::memcpy(target, source, size_t(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i) {
        quint32 v;
        std::memcpy(&v, source + size_t(i) * 4, 4);
        target[i] = v | 0xFF000000u;
    }
}

// Copies the part of the bucket that falls inside the image, placed with its top-left corner at
// (left, top) of the image. Rows of the bucket advance by its full width.
bool kyTransfer(const KyRenderBucket& bucket, QImage& image, qint64 left, qint64 top, bool opaque)
{
    // An unknown layout is refused before anything is written, so false leaves the image
    // untouched.
    const int format = bucket.getDataFormat();
    if (format != KyRenderBucket::RgbaBytes && format != KyRenderBucket::ArgbWords)
        return false;
    const int w = bucket.getWidth();
    const int h = bucket.getHeight();
    // The overlap is [x0, x1) × [y0, y1) in image coordinates. A bucket 64 wide at left = -10 over
    // an image 40 wide gives x0 = 0 and x1 = min(54, 40) = 40.
    const qint64 x0 = std::max<qint64>(left, 0);
    const qint64 y0 = std::max<qint64>(top, 0);
    const qint64 x1 = std::min<qint64>(left + w, image.width());
    const qint64 y1 = std::min<qint64>(top + h, image.height());
    const unsigned char* source = bucket.data();
    // Nothing to copy still counts as success.
    if (x0 >= x1 || y0 >= y1 || !source)
        return true;
    const int count = int(x1 - x0);
    const size_t sourceStride = size_t(w) * 4;
    // Skips the rows and pixels cut off above and to the left: with left = -10 the row starts 10
    // pixels, or 40 bytes, in.
    const unsigned char* row = source + size_t(y0 - top) * sourceStride + size_t(x0 - left) * 4;
    if (image.depth() != 32) {
        // Not a word a pixel: the image converts each value itself.
        QImage line(count, 1, QImage::Format_ARGB32);
        for (qint64 y = y0; y < y1; ++y, row += sourceStride) {
            auto* words = reinterpret_cast<quint32*>(line.bits());
            if (format == KyRenderBucket::RgbaBytes)
                kyRgbaRowToArgb(row, words, count, opaque);
            else
                kyArgbRow(row, words, count, opaque);
            for (int i = 0; i < count; ++i)
                image.setPixel(int(x0) + i, int(y), words[i]);
        }
        return true;
    }
    const qsizetype stride = image.bytesPerLine();
    // bits() detaches an image that shares its pixels, so other copies of it keep theirs; one call
    // before the loop is enough.
    unsigned char* bits = image.bits();
    for (qint64 y = y0; y < y1; ++y, row += sourceStride) {
        auto* target = reinterpret_cast<quint32*>(bits + y * stride) + x0;
        if (format == KyRenderBucket::RgbaBytes)
            kyRgbaRowToArgb(row, target, count, opaque);
        else
            kyArgbRow(row, target, count, opaque);
    }
    return true;
}

} // namespace

KyRenderData::KyRenderData() = default;

// m_bucket is still null here, so reset() only adds a reference.
KyRenderData::KyRenderData(const KyRenderData& other)
{
    reset(other.m_bucket);
}

KyRenderData::KyRenderData(KyRenderData&& other) noexcept
    : m_bucket(other.m_bucket)
{
    // The reference went along with the pointer; left in place, it would be given back twice.
    other.m_bucket = nullptr;
}

KyRenderData& KyRenderData::operator=(const KyRenderData& other)
{
    reset(other.m_bucket);
    return *this;
}

KyRenderData& KyRenderData::operator=(KyRenderData&& other) noexcept
{
    // Without this test a self-move would release the bucket and leave the handle empty.
    if (this != &other) {
        reset(nullptr);
        m_bucket = other.m_bucket;
        other.m_bucket = nullptr;
    }
    return *this;
}

KyRenderData::KyRenderData(KyRenderBucket* bucket)
{
    reset(bucket);
}

KyRenderData::KyRenderData(int x, int y, const QImage& image)
{
    auto* bucket = new (std::nothrow) KyImageBucket(x, y, image);
    if (!bucket)
        throw QString(QStringLiteral("Out of Memory"));
    reset(bucket);
}

KyRenderData::KyRenderData(int x, int y, int w, int h)
{
    if (kyBucketSizeFits(w, h))
        reset(kyNewCachedBucket(x, y, w, h));
}

KyRenderData::KyRenderData(int x, int y, int w, int h, const unsigned char* data)
    : KyRenderData(x, y, w, h)
{
    // The delegated constructor leaves no bucket when the size is refused, so the byte count below
    // is computed only for sizes that passed the check.
    if (m_bucket && data && m_bucket->data())
        std::memcpy(m_bucket->data(), data, size_t(w) * size_t(h) * 4);
}

KyRenderData::~KyRenderData()
{
    reset(nullptr);
}

void KyRenderData::reset(KyRenderBucket* bucket)
{
    // The new reference first, so that assigning a handle to itself keeps the bucket.
    if (bucket)
        bucket->ref();
    if (m_bucket)
        m_bucket->unref();
    m_bucket = bucket;
}

bool KyRenderData::create(int w, int h)
{
    // The old bucket goes before the size is looked at: a refused size or a failed allocation
    // leaves the handle empty, not as it was.
    reset(nullptr);
    if (w < 1 || h < 1 || !kyBucketSizeFits(w, h))
        return false;
    reset(kyNewCachedBucket(0, 0, w, h));
    return true;
}

void KyRenderData::setPos(int x, int y)
{
    // The position is kept in the bucket, so every copy of the handle moves with it.
    if (m_bucket) {
        m_bucket->setX(x);
        m_bucket->setY(y);
    }
}

void KyRenderData::setX(int x)
{
    if (m_bucket)
        m_bucket->setX(x);
}

void KyRenderData::setY(int y)
{
    if (m_bucket)
        m_bucket->setY(y);
}

int KyRenderData::getX() const
{
    return m_bucket ? m_bucket->getX() : 0;
}

int KyRenderData::getY() const
{
    return m_bucket ? m_bucket->getY() : 0;
}

int KyRenderData::getWidth() const
{
    return m_bucket ? m_bucket->getWidth() : 0;
}

int KyRenderData::getHeight() const
{
    return m_bucket ? m_bucket->getHeight() : 0;
}

unsigned char* KyRenderData::data()
{
    // Copies of the handle see what is written here, since they share the bucket.
    return m_bucket ? m_bucket->data() : nullptr;
}

const unsigned char* KyRenderData::data() const
{
    return m_bucket ? m_bucket->data() : nullptr;
}

bool KyRenderData::copyToImage(QImage& image, int dx, int dy) const
{
    if (!m_bucket)
        return false;
    // Added in 64 bits, so a large position plus a large offset cannot wrap round into the image.
    return kyTransfer(*m_bucket, image, qint64(m_bucket->getX()) + dx, qint64(m_bucket->getY()) + dy, false);
}

bool KyRenderData::drawToPainter(QPainter& painter, int dx, int dy, bool alpha) const
{
    if (!m_bucket)
        return false;
    // The picture has the bucket's own size, so nothing is clipped. RGB32 expects 255 in its top
    // byte, which is why the transfer is opaque exactly when alpha is not set.
    QImage picture(m_bucket->getWidth(), m_bucket->getHeight(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!kyTransfer(*m_bucket, picture, 0, 0, !alpha))
        return false;
    painter.drawImage(QPoint(m_bucket->getX() + dx, m_bucket->getY() + dy), picture);
    return true;
}
