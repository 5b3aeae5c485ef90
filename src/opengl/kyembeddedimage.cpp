#include "opengl/kyembeddedimage.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include "base/kyworkahead.h"
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The pictures are painted here, pixel by pixel, when asked for; nothing is read from disk. The
// table of compressed pictures is made only for the one who asks for the table: compressing the
// two large pictures costs more than painting them, and a start that shows only the splash
// screen needs neither the other pictures nor their compressed form.
class KyCanvas
{
public:
    KyCanvas(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_pixels(size_t(width) * size_t(height), 0u)
    {
    }

    // Blends `argb` over the pixel with the extra coverage `cover` (0 … 1).
    void blend(int x, int y, unsigned argb, float cover)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || cover <= 0.0f)
            return;
        unsigned& dst = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
        // An opaque colour over the whole pixel replaces it: what the sums below give exactly.
        if (cover >= 1.0f && (argb >> 24) == 0xFFu) {
            dst = argb;
            return;
        }
        const float a = std::min(1.0f, cover) * float(argb >> 24) / 255.0f;
        const float da = float(dst >> 24) / 255.0f;
        const float outA = a + da * (1.0f - a);
        unsigned out = unsigned(outA * 255.0f + 0.5f) << 24;
        for (const int shift : {16, 8, 0}) {
            const float s = float((argb >> shift) & 0xFF), d = float((dst >> shift) & 0xFF);
            const float c = outA > 0.0f ? (s * a + d * da * (1.0f - a)) / outA : 0.0f;
            out |= unsigned(std::clamp(c + 0.5f, 0.0f, 255.0f)) << shift;
        }
        dst = out;
    }

    // A vertical gradient from `top` to `bottom`, opaque.
    void gradient(unsigned top, unsigned bottom)
    {
        for (int y = 0; y < m_height; ++y) {
            const float t = m_height > 1 ? float(y) / float(m_height - 1) : 0.0f;
            unsigned c = 0xFF000000u;
            for (const int shift : {16, 8, 0}) {
                const float a = float((top >> shift) & 0xFF), b = float((bottom >> shift) & 0xFF);
                c |= unsigned(a + (b - a) * t + 0.5f) << shift;
            }
            std::fill_n(m_pixels.begin() + ptrdiff_t(y) * m_width, m_width, c);
        }
    }

    // A ring between the two radii (a disc when inner is 0), with soft edges a pixel wide.
    void ring(float cx, float cy, float inner, float outer, unsigned argb)
    {
        // Only the pixels of each row that can be covered are visited: those a pixel or more
        // beyond the outer edge, or inside the hole, have no cover and would be left as they are.
        const double reach = double(outer) + 1.5, hole = inner > 0.0f ? double(inner) - 1.5 : 0.0;
        const int x0 = int(cx - outer - 1.0f), x1 = int(cx + outer + 1.0f);
        for (int y = int(cy - outer - 1.0f); y <= int(cy + outer + 1.0f); ++y) {
            const double dy = double(y) + 0.5 - double(cy);
            const double span = std::sqrt(std::max(0.0, reach * reach - dy * dy));
            const double gap = hole > 0.0 && hole * hole > dy * dy ? std::sqrt(hole * hole - dy * dy) : -1.0;
            for (int x = std::max(x0, int(std::floor(double(cx) - span - 0.5))),
                     end = std::min(x1, int(std::ceil(double(cx) + span - 0.5)));
                 x <= end; ++x) {
                const double dx = double(x) + 0.5 - double(cx);
                if (gap > 0.0 && std::fabs(dx) < gap) {
                    x = std::max(x, int(std::ceil(double(cx) + gap - 0.5)) - 1);
                    continue;
                }
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                const float cover = std::min(std::clamp(outer - d + 0.5f, 0.0f, 1.0f),
                                             inner > 0.0f ? std::clamp(d - inner + 0.5f, 0.0f, 1.0f) : 1.0f);
                blend(x, y, argb, cover);
            }
        }
    }

    void rect(int x0, int y0, int x1, int y1, unsigned argb)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                blend(x, y, argb, 1.0f);
    }

    // Block letters of a 5 × 7 grid, `scale` pixels a cell, one blank column between letters.
    void text(const char* letters, int x, int y, int scale, unsigned argb)
    {
        for (const char* c = letters; *c; ++c, x += 6 * scale) {
            const unsigned char* glyph = kyGlyph(*c);
            for (int row = 0; glyph && row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph[row] & (0x10 >> col))
                        rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, argb);
        }
    }
    static int textWidth(const char* letters, int scale) { return (6 * int(std::strlen(letters)) - 1) * scale; }

    // The words, little-endian, compressed.
    QByteArray compressed() const
    {
        QByteArray bytes(qsizetype(m_pixels.size() * 4), Qt::Uninitialized);
        for (size_t i = 0; i < m_pixels.size(); ++i) {
            const unsigned p = m_pixels[i];
            for (int b = 0; b < 4; ++b)
                bytes[qsizetype(4 * i + b)] = char((p >> (8 * b)) & 0xFF);
        }
        return qCompress(bytes, 9);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // ARGB words, row by row.
    const unsigned* words() const { return m_pixels.data(); }

private:
    static const unsigned char* kyGlyph(char c)
    {
        struct Glyph
        {
            char c;
            unsigned char rows[7];
        };
        static const Glyph glyphs[] = {
            {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
            {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
            {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
            {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
            {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
            {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        };
        for (const Glyph& g : glyphs)
            if (g.c == c)
                return g.rows;
        return nullptr;
    }

    int m_width;
    int m_height;
    std::vector<unsigned> m_pixels;
};

// A figure standing in rings of light: head, body and limbs drawn as discs along their bones.
void kyDrawFigure(KyCanvas& canvas, float cx, float top, float height, unsigned argb)
{
    const float u = height / 8.0f;
    canvas.ring(cx, top + 0.6f * u, 0.0f, 0.6f * u, argb);
    const auto limb = [&](float x0, float y0, float x1, float y1, float r) {
        for (int i = 0; i <= 24; ++i) {
            const float t = float(i) / 24.0f;
            canvas.ring(cx + (x0 + (x1 - x0) * t) * u, top + (y0 + (y1 - y0) * t) * u, 0.0f, r * u, argb);
        }
    };
    limb(0.0f, 1.4f, 0.0f, 4.2f, 0.45f);   // spine
    limb(0.0f, 1.8f, -1.6f, 3.8f, 0.22f);  // arms
    limb(0.0f, 1.8f, 1.7f, 0.6f, 0.22f);
    limb(0.0f, 4.2f, -0.8f, 8.0f, 0.28f);  // legs
    limb(0.0f, 4.2f, 0.9f, 8.0f, 0.28f);
}

KyCanvas kyPaintTitle(unsigned top, unsigned bottom, unsigned accent, const char* caption)
{
    KyCanvas canvas(640, 480);
    canvas.gradient(top, bottom);
    for (int i = 0; i < 6; ++i)
        canvas.ring(200.0f, 220.0f, 60.0f + 28.0f * float(i), 64.0f + 28.0f * float(i), (0x30u - 6u * unsigned(i)) << 24 | accent);
    kyDrawFigure(canvas, 200.0f, 90.0f, 270.0f, 0xFFF2F2F2u);
    canvas.text("KAV", 360, 150, 14, 0xFFFFFFFFu);
    canvas.text("STUDIO", 362, 265, 6, accent | 0xFF000000u);
    canvas.text(caption, 640 - 24 - KyCanvas::textWidth(caption, 3), 440, 3, 0xB0FFFFFFu);
    return canvas;
}

KyCanvas kyPaintLogo()
{
    KyCanvas canvas(151, 55);
    // A rounded badge: two discs joined by a band, transparent around it.
    const unsigned badge = 0xFF2A5DB0u;
    canvas.ring(27.5f, 27.5f, 0.0f, 26.5f, badge);
    canvas.ring(123.5f, 27.5f, 0.0f, 26.5f, badge);
    canvas.rect(27, 1, 124, 54, badge);
    canvas.text("KAV", (151 - KyCanvas::textWidth("KAV", 5)) / 2, 10, 5, 0xFFFFFFFFu);
    return canvas;
}

KyCanvas kyPaintAbout()
{
    return kyPaintTitle(0x1B2330u, 0x3A4C66u, 0x7FB2FFu, "ABOUT");
}

KyCanvas kyPaintSplash()
{
    return kyPaintTitle(0x101820u, 0x2E4A70u, 0xFFB347u, "STUDIO");
}

// The pictures by name, in the table's order.
struct KyPicture
{
    const char* name;
    bool alpha;
    KyCanvas (*paint)();
};

const KyPicture kyPictures[] = {
    {"aboutimage", false, kyPaintAbout},
    {"kavlogo", true, kyPaintLogo},
    {"splashimage", false, kyPaintSplash},
};

struct KyImageStore
{
    QByteArray data[std::size(kyPictures)];
    KyEmbeddedImage records[std::size(kyPictures) + 1];
};

const KyImageStore& kyImageStore()
{
    static const KyImageStore store = []() {
        KyImageStore s;
        for (size_t i = 0; i < std::size(kyPictures); ++i) {
            const KyPicture& p = kyPictures[i];
            const KyCanvas c = p.paint();
            s.data[i] = c.compressed();
            s.records[i] = KyEmbeddedImage{p.name, c.width(), c.height(), p.alpha ? 1 : 0, int(s.data[i].size()),
                                           reinterpret_cast<const unsigned char*>(s.data[i].constData())};
        }
        s.records[std::size(kyPictures)] = KyEmbeddedImage{nullptr, 0, 0, 0, 0, nullptr};
        return s;
    }();
    return store;
}

} // namespace

const KyEmbeddedImage* kyEmbeddedImages()
{
    return kyImageStore().records;
}

namespace {

// The picture being painted ahead, with its name, until the first to ask for it takes it.
struct KyPaintedAhead
{
    std::mutex lock;
    std::string name;
    KyWorkAhead<QImage> picture;
};

KyPaintedAhead& kyPaintedAhead()
{
    static KyPaintedAhead ahead;
    return ahead;
}

QImage kyPaintEmbeddedImage(const char* name);

} // namespace

void kyPaintEmbeddedImageAhead(const char* name)
{
    if (!name)
        return;
    KyPaintedAhead& ahead = kyPaintedAhead();
    const std::lock_guard<std::mutex> hold(ahead.lock);
    if (!ahead.name.empty())
        return;
    ahead.name = name;
    // The thread paints from its own copy of the name: the caller's may be gone by then.
    ahead.picture.start([name = ahead.name]() { return kyPaintEmbeddedImage(name.c_str()); });
}

QImage kyFindEmbeddedImage(const char* name)
{
    if (!name)
        return QImage();
    KyPaintedAhead& ahead = kyPaintedAhead();
    {
        const std::lock_guard<std::mutex> hold(ahead.lock);
        if (!ahead.name.empty() && ahead.name == name) {
            ahead.name.clear();
            if (std::optional<QImage> picture = ahead.picture.take())
                return *std::move(picture);
        }
    }
    return kyPaintEmbeddedImage(name);
}

namespace {

QImage kyPaintEmbeddedImage(const char* name)
{
    for (const KyPicture& p : kyPictures) {
        if (std::strcmp(p.name, name) != 0)
            continue;
        // The words the table's record inflates to, painted afresh rather than inflated: painting
        // is quick, and no picture stays in memory once shown.
        const KyCanvas c = p.paint();
        QImage image(c.width(), c.height(), p.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const unsigned* src = c.words();
        for (int y = 0; y < c.height(); ++y, src += c.width())
            std::memcpy(image.scanLine(y), src, size_t(c.width()) * sizeof(quint32));
        return image;
    }
    return QImage();
}

} // namespace
