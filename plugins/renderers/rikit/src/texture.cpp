/*
 * Opens a tiled texture file and turns texture coordinates into filtered colours. open checks the
 * header against the file's size before handing out a const object, so lookups can trust the
 * levels it lists. lookup chooses one or two mip-map levels, bilinear blends four texels of a
 * level, and the texels come from tiles that TextureCache obtains through readTile. The object
 * itself does not change after open, which lets several threads use it at once.
 */
#include "texture.h"

#include "texturecache.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rikit {

namespace {

// Each successful open takes a new id. The id is part of the tile cache's key, so a file opened
// again does not pick up tiles cached for its earlier opening.
std::atomic<uint32_t> nextId{1};

// Brings a texel index into 0 to n - 1 by the wrap mode. black is set when the texel lies outside
// a black border and is otherwise left alone, so a caller can carry it over from the row to the
// column.
inline int wrapIndex(int i, int n, TextureWrap w, bool& black)
{
    if (i >= 0 && i < n)
        return i;
    switch (w) {
    case TextureWrap::Periodic: {
        // The remainder of a negative number is negative in C++: for i = -1 and n = 8 it is -1,
        // and adding n gives 7.
        const int r = i % n;
        return r < 0 ? r + n : r;
    }
    case TextureWrap::Clamp: return i < 0 ? 0 : n - 1;
    default: black = true; return 0;
    }
}

// A texel's channels as four: grey spread over red, green and blue, alpha 1 when there is none.
inline void toRgba(const float v[4], uint32_t channels, float out[4])
{
    switch (channels) {
    case 1: out[0] = out[1] = out[2] = v[0], out[3] = 1; break;
    case 2: out[0] = out[1] = out[2] = v[0], out[3] = v[1]; break;
    case 3: out[0] = v[0], out[1] = v[1], out[2] = v[2], out[3] = 1; break;
    default: out[0] = v[0], out[1] = v[1], out[2] = v[2], out[3] = v[3]; break;
    }
}

} // namespace

Texture::~Texture()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::shared_ptr<const Texture> Texture::open(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    unsigned char head[TextureHeader::kHeaderBytes];
    // From here on the object owns the descriptor, so each early return below closes it through
    // the destructor. make_shared could not reach the private constructor.
    std::shared_ptr<Texture> t(new Texture);
    t->m_fd = fd;
    t->m_path = path;
    // Only a regular file has a size that can be compared with what the header promises.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a file";
        return nullptr;
    }
    const ssize_t n = ::pread(fd, head, sizeof(head), 0);
    // A failed or short read passes a smaller size, which decode turns down.
    if (!t->m_header.decode(head, n > 0 ? size_t(n) : 0, uint64_t(st.st_size), error))
        return nullptr;
    t->m_id = nextId.fetch_add(1);
    return t;
}

// pread takes its own offset and leaves the file position alone, so threads can read through the
// one descriptor together. On failure out may already be partly written.
bool Texture::readTile(uint32_t level, uint32_t tx, uint32_t ty, unsigned char* out, size_t bytes) const
{
    uint32_t w, h;
    uint64_t off = m_header.tileOffset(level, tx, ty, w, h);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t k = ::pread(m_fd, out + done, bytes - done, off_t(off + done));
        // A signal interrupted the read before any bytes came, so it is tried again.
        if (k < 0 && errno == EINTR)
            continue;
        // Reaching the end of the file also counts as failure, because the whole tile was asked
        // for.
        if (k <= 0)
            return false;
        done += size_t(k);
    }
    return true;
}

void Texture::texel(uint32_t level, uint32_t x, uint32_t y, float out[4]) const
{
    const TextureHeader& h = m_header;
    const uint32_t ts = h.tileSize;
    const TextureTile* tile = TextureCache::instance().tile(*this, level, x / ts, y / ts);
    // Tiles at the right edge can be narrower than ts, so rows are stepped by the tile's own
    // width. With ts = 64, texel (70, 3) is column 6, row 3 of tile (1, 0).
    const size_t i = (size_t(y % ts) * tile->width + x % ts) * h.channels;
    float v[4];
    if (h.bytesPerChannel == 1) {
        const unsigned char* p = tile->bytes.data() + i;
        for (uint32_t k = 0; k < h.channels; ++k)
            v[k] = float(p[k]) * (1.0f / 255.0f);
    } else {
        const uint16_t* p = reinterpret_cast<const uint16_t*>(tile->bytes.data()) + i;
        for (uint32_t k = 0; k < h.channels; ++k)
            v[k] = float(p[k]) * (1.0f / 65535.0f);
    }
    toRgba(v, h.channels, out);
}

void Texture::bilinear(uint32_t level, float u, float v, float out[4]) const
{
    const TextureLevel& l = m_header.levels[level];
    // Texel centres lie at half numbers: u = 3.75 gives fu = 3.25, so texel 3 weighs 0.75 and
    // texel 4 weighs 0.25.
    const float fu = u - 0.5f, fv = v - 0.5f;
    const float x0f = std::floor(fu), y0f = std::floor(fv);
    const float ax = fu - x0f, ay = fv - y0f;
    const int W = int(l.width), H = int(l.height);
    // Far outside the texture the wrap needs the coordinate reduced first.
    if (!(std::fabs(x0f) < 1e9f) || !(std::fabs(y0f) < 1e9f)) {
        // The negated comparisons bring NaN here as well. The bound also keeps the conversions to
        // int below within range.
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const int xi = int(x0f), yi = int(y0f);
    // Most lookups fall inside one tile: its four texels are read straight from it.
    if (xi >= 0 && yi >= 0 && xi + 1 < W && yi + 1 < H) {
        const uint32_t ts = m_header.tileSize;
        const uint32_t tx = uint32_t(xi) / ts, ty = uint32_t(yi) / ts;
        // Both neighbours must share the tile. With ts = 64, xi = 63 needs column 64 of the next
        // tile and takes the general path below.
        if (uint32_t(xi + 1) / ts == tx && uint32_t(yi + 1) / ts == ty) {
            const TextureTile* tile = TextureCache::instance().tile(*this, level, tx, ty);
            const uint32_t c = m_header.channels;
            // Counted in channel values, not bytes, so the same steps serve 8-bit and 16-bit
            // texels.
            const size_t row = size_t(tile->width) * c;
            const size_t i00 = (size_t(uint32_t(yi) % ts) * tile->width + uint32_t(xi) % ts) * c;
            const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
            float v[4];
            if (m_header.bytesPerChannel == 1) {
                const unsigned char* p = tile->bytes.data() + i00;
                for (uint32_t k = 0; k < c; ++k)
                    v[k] = (w00 * p[k] + w10 * p[k + c] + w01 * p[k + row] + w11 * p[k + row + c]) * (1.0f / 255.0f);
            } else {
                const uint16_t* p = reinterpret_cast<const uint16_t*>(tile->bytes.data()) + i00;
                for (uint32_t k = 0; k < c; ++k)
                    v[k] = (w00 * p[k] + w10 * p[k + c] + w01 * p[k + row] + w11 * p[k + row + c]) * (1.0f / 65535.0f);
            }
            toRgba(v, c, out);
            return;
        }
    }
    // The general path, for texture edges and tile seams: each texel is wrapped and fetched by
    // itself.
    const int xs[2] = {xi, xi + 1}, ys[2] = {yi, yi + 1};
    const float wx[2] = {1 - ax, ax}, wy[2] = {1 - ay, ay};
    float acc[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        // A weight of zero adds nothing, so its texels are not fetched and no tile is read for
        // them.
        if (wy[j] == 0)
            continue;
        bool blackY = false;
        const int y = wrapIndex(ys[j], H, m_header.wrap, blackY);
        for (int i = 0; i < 2; ++i) {
            if (wx[i] == 0)
                continue;
            // Starts from the row's result, so a texel is black when either its row or its column
            // falls outside.
            bool black = blackY;
            const int x = wrapIndex(xs[i], W, m_header.wrap, black);
            // Leaving the texel out adds zero to all four channels, alpha included, while the
            // other weights stay as they are; the border therefore fades out.
            if (black)
                continue;
            float c[4];
            texel(level, uint32_t(x), uint32_t(y), c);
            const float k = wx[i] * wy[j];
            for (int q = 0; q < 4; ++q)
                acc[q] += k * c[q];
        }
    }
    std::memcpy(out, acc, sizeof(acc));
}

void Texture::lookup(float s, float t, float ds, float dt, float out[4]) const
{
    const TextureHeader& h = m_header;
    if (!std::isfinite(s) || !std::isfinite(t)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    if (h.wrap == TextureWrap::Periodic) {
        // Keep the coordinates small so that float texel positions stay exact.
        s -= std::floor(s);
        t -= std::floor(t);
    }
    // The longer side of the footprint, in texels of the full-size level, sets the level for both
    // directions.
    const float texels = std::max(std::fabs(ds) * float(h.width), std::fabs(dt) * float(h.height));
    // A footprint of one texel or less uses level 0, as does one that is not finite. With h.width
    // = 1024, ds = 6/1024 and dt = 0, texels is 6 and lod about 2.58, so levels 2 and 3 are
    // blended with frac about 0.58.
    const float lod = texels > 1.0f && std::isfinite(texels) ? std::log2(texels) : 0.0f;
    const uint32_t last = uint32_t(h.levels.size() - 1);
    const uint32_t l0 = std::min(last, uint32_t(lod));
    // At the last level frac is 0, which keeps l0 + 1 below from running past the end of levels.
    const float frac = l0 >= last ? 0.0f : lod - float(l0);
    const TextureLevel& a = h.levels[l0];
    bilinear(l0, s * float(a.width), t * float(a.height), out);
    if (frac > 1e-4f) {
        const TextureLevel& b = h.levels[l0 + 1];
        float o2[4];
        bilinear(l0 + 1, s * float(b.width), t * float(b.height), o2);
        for (int k = 0; k < 4; ++k)
            out[k] += frac * (o2[k] - out[k]);
    }
}

} // namespace rikit
