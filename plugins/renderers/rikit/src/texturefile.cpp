/*
 * Defines how a tiled, mip-mapped texture is laid out in a file, and writes and checks such files.
 * layOut is the centre of it: it derives the list of levels and their offsets from the sizes, and
 * it must succeed before fileSize, tileOffset or encode gives a useful answer. decode runs it on
 * the sizes read from a header and compares the result with the real file, while writeTextureFile
 * runs it first and then writes tiles in just the order that tileOffset assumes.
 */
#include "texturefile.h"

#include "replacingfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace rikit {

namespace {

// Writes the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xff));
}

uint32_t getU32(const unsigned char* p)
{
    // Each byte is widened to unsigned before the shift, since shifting a promoted int by 24 could
    // reach its sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

template <class T, uint32_t kC>
void halveFixed(const T* src, uint32_t w, uint32_t h, T* dst, uint32_t nw, uint32_t nh);

template <class T>
void halveInto(const T* src, uint32_t w, uint32_t h, uint32_t c, T* dst, uint32_t nw, uint32_t nh)
{
    // A channel count the compiler knows lets it unroll and vectorise the inner loops.
    switch (c) {
    case 1: return halveFixed<T, 1>(src, w, h, dst, nw, nh);
    case 2: return halveFixed<T, 2>(src, w, h, dst, nw, nh);
    case 3: return halveFixed<T, 3>(src, w, h, dst, nw, nh);
    default: return halveFixed<T, 4>(src, w, h, dst, nw, nh);
    }
}

// Averages each 2 by 2 block of src into one texel of dst. nw and nh are the halved sizes rounded
// up, so an odd last row or column has no partner and is averaged only along the other direction.
// A width of 5 gives two pairs and a single column, so nw = 3.
template <class T, uint32_t kC>
void halveFixed(const T* src, uint32_t w, uint32_t h, T* dst, uint32_t nw, uint32_t nh)
{
    constexpr uint32_t c = kC;
    for (uint32_t y = 0; y < nh; ++y) {
        // On an odd last row y1 is held at y0: with h = 5 and y = 2 both are 4, and rows becomes
        // 1.
        const uint32_t y0 = 2 * y, y1 = std::min(2 * y + 1, h - 1);
        const T* r0 = src + size_t(y0) * w * c;
        const T* r1 = src + size_t(y1) * w * c;
        const uint32_t rows = y1 > y0 ? 2 : 1;
        T* out = dst + size_t(y) * nw * c;
        // Whole pairs of columns first, then an odd last column alone.
        const uint32_t pairs = w / 2 < nw ? w / 2 : nw;
        if (rows == 2) {
            for (uint32_t x = 0; x < pairs; ++x) {
                const T* a = r0 + size_t(2 * x) * c;
                const T* b = r1 + size_t(2 * x) * c;
                // Adding 2 before the shift rounds to nearest: 10, 11, 12 and 14 sum to 47, and 49
                // >> 2 is 12. The sum is formed in 32 bits so that 16-bit values cannot overflow.
                for (uint32_t k = 0; k < c; ++k)
                    out[x * c + k] = T((uint32_t(a[k]) + a[k + c] + b[k] + b[k + c] + 2) >> 2);
            }
        } else {
            for (uint32_t x = 0; x < pairs; ++x) {
                const T* a = r0 + size_t(2 * x) * c;
                for (uint32_t k = 0; k < c; ++k)
                    out[x * c + k] = T((uint32_t(a[k]) + a[k + c] + 1) >> 1);
            }
        }
        for (uint32_t x = pairs; x < nw; ++x) {
            const T* a = r0 + size_t(2 * x) * c;
            const T* b = r1 + size_t(2 * x) * c;
            // The lone column is averaged over its two rows, or copied when the last row is single
            // as well.
            for (uint32_t k = 0; k < c; ++k)
                out[x * c + k] = rows == 2 ? T((uint32_t(a[k]) + b[k] + 1) >> 1) : a[k];
        }
    }
}

// write may take only part of the bytes or be interrupted by a signal, so it is repeated until
// nothing is left.
bool writeAll(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += k;
        n -= size_t(k);
    }
    return true;
}

} // namespace

// Builds levels from the other fields, from full size down to 1 by 1, or returns false and leaves
// levels alone when a field is out of range. A 5 by 3 picture gets the levels 5x3, 3x2, 2x1 and
// 1x1. Call it again after changing a size, the channels or tileSize, as nothing else updates the
// list.
bool TextureHeader::layOut()
{
    // These limits must be tested first: a tileSize of 0 would divide by zero below, and a width
    // or height of 0 would keep the loop from reaching 1 by 1.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || channels < 1 || channels > 4 ||
        (bytesPerChannel != 1 && bytesPerChannel != 2) || tileSize < 1 || tileSize > 4096 ||
        uint32_t(wrap) > uint32_t(TextureWrap::Black))
        return false;
    levels.clear();
    uint64_t offset = kHeaderBytes;
    uint32_t w = width, h = height;
    for (;;) {
        TextureLevel l;
        l.width = w;
        l.height = h;
        // Rounded up, so a partly filled last tile counts: 5 texels in tiles of 4 make 2 tiles.
        l.tilesX = (w + tileSize - 1) / tileSize;
        l.tilesY = (h + tileSize - 1) / tileSize;
        l.offset = offset;
        levels.push_back(l);
        offset += uint64_t(w) * h * channels * bytesPerChannel;
        if (w == 1 && h == 1)
            break;
        // Rounds up as halvePicture does; the two must agree, or the pictures written would not
        // fit the levels listed here.
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    return true;
}

// Levels lie one after the other without gaps, so the end of the last level is the end of the
// file.
uint64_t TextureHeader::fileSize() const
{
    if (levels.empty())
        return kHeaderBytes;
    const TextureLevel& l = levels.back();
    return l.offset + uint64_t(l.width) * l.height * channels * bytesPerChannel;
}

// Gives where a tile's bytes start and, through w and h, its real size, which is smaller at the
// right and bottom edges. tx and ty must lie inside the level, or the unsigned subtractions wrap.
// In a 100 by 100 level with tiles of 64, tile (1, 1) is 36 by 36 and starts 64 * 100 + 64 * 36 =
// 8704 texels into the level.
uint64_t TextureHeader::tileOffset(uint32_t level, uint32_t tx, uint32_t ty, uint32_t& w, uint32_t& h) const
{
    const TextureLevel& l = levels[level];
    const uint64_t texel = uint64_t(channels) * bytesPerChannel;
    h = std::min(tileSize, l.height - ty * tileSize);
    w = std::min(tileSize, l.width - tx * tileSize);
    // The tile rows above hold whole-width bands; this row's earlier tiles are full width.
    const uint64_t above = uint64_t(ty) * tileSize * l.width;
    // The earlier tiles of this row are as high as this one, so h is used rather than tileSize.
    const uint64_t left = uint64_t(tx) * tileSize * h;
    return l.offset + (above + left) * texel;
}

// The order and width of the fields must match the fixed positions that decode reads. layOut has
// to run first, because the number of levels is written too.
std::string TextureHeader::encode() const
{
    std::string s(kMagic, 4);
    putU32(s, kVersion);
    putU32(s, width);
    putU32(s, height);
    putU32(s, channels);
    putU32(s, bytesPerChannel);
    putU32(s, uint32_t(wrap));
    putU32(s, tileSize);
    putU32(s, uint32_t(levels.size()));
    return s;
}

// p holds the first size bytes of the file and actualSize is the length of the whole file. The
// fields are overwritten along the way, so the header is usable only when this returns true.
bool TextureHeader::decode(const unsigned char* p, size_t size, uint64_t actualSize, std::string& error)
{
    if (size < kHeaderBytes || std::memcmp(p, kMagic, 4) != 0) {
        error = "not a texture file";
        return false;
    }
    if (getU32(p + 4) != kVersion) {
        error = "texture file of an unknown version";
        return false;
    }
    width = getU32(p + 8);
    height = getU32(p + 12);
    channels = getU32(p + 16);
    bytesPerChannel = getU32(p + 20);
    const uint32_t w = getU32(p + 24);
    tileSize = getU32(p + 28);
    const uint32_t count = getU32(p + 32);
    // Tested while still a plain number, before it is turned into the enum.
    if (w > uint32_t(TextureWrap::Black)) {
        error = "texture file with an unknown wrap mode";
        return false;
    }
    wrap = TextureWrap(w);
    // The levels are worked out afresh from the sizes, and the stored count serves only as a
    // cross-check.
    if (!layOut() || levels.size() != count) {
        error = "texture file with impossible sizes";
        return false;
    }
    // An exact match means that a tile within the levels lies wholly inside the file.
    if (fileSize() != actualSize) {
        error = "texture file truncated or too long";
        return false;
    }
    return true;
}

// Makes the next smaller level, with sizes rounded up, so 5 by 3 becomes 3 by 2. A side of 1 stays
// 1.
TexturePicture halvePicture(const TexturePicture& in)
{
    TexturePicture out;
    out.width = (in.width + 1) / 2;
    out.height = (in.height + 1) / 2;
    out.channels = in.channels;
    out.bytesPerChannel = in.bytesPerChannel;
    out.data.resize(out.rowBytes() * out.height);
    // Two-byte channels are averaged as whole 16-bit numbers; averaging their bytes separately
    // would lose the carries between them.
    if (in.bytesPerChannel == 2)
        halveInto(reinterpret_cast<const uint16_t*>(in.data.data()), in.width, in.height, in.channels,
                  reinterpret_cast<uint16_t*>(out.data.data()), out.width, out.height);
    else
        halveInto(in.data.data(), in.width, in.height, in.channels, out.data.data(), out.width, out.height);
    return out;
}

bool writeTextureFile(const std::string& path, const TexturePicture& picture, TextureWrap wrap, uint32_t tileSize,
                      std::string& error)
{
    TextureHeader h;
    h.width = picture.width;
    h.height = picture.height;
    h.channels = picture.channels;
    h.bytesPerChannel = picture.bytesPerChannel;
    h.wrap = wrap;
    h.tileSize = tileSize;
    // The data must fill the rows exactly, since the copying below trusts the sizes and does not
    // test them again.
    if (!h.layOut() || picture.data.size() != picture.rowBytes() * picture.height) {
        error = "the picture has impossible sizes";
        return false;
    }
    ReplacingFile file(path);
    if (!file.create()) {
        error = file.error();
        return false;
    }
    const int fd = file.fd();
    const std::string head = h.encode();
    bool ok = writeAll(fd, reinterpret_cast<const unsigned char*>(head.data()), head.size());
    const size_t texel = size_t(h.channels) * h.bytesPerChannel;
    TexturePicture smaller;
    const TexturePicture* level = &picture;
    std::vector<unsigned char> band;
    for (size_t li = 0; li < h.levels.size() && ok; ++li) {
        const TextureLevel& l = h.levels[li];
        if (li > 0) {
            // Each level is made from the one before it, so only one reduced picture is kept. From
            // the third level on, level points at smaller itself; this works because halvePicture
            // finishes its result before the assignment replaces the old picture.
            smaller = halvePicture(*level);
            level = &smaller;
        }
        // One band of tiles at a time: the band's tiles one after the other, each in rows.
        const size_t row = level->rowBytes();
        for (uint32_t ty = 0; ty < l.tilesY && ok; ++ty) {
            // The last band holds only the rows that are left.
            const uint32_t th = std::min(h.tileSize, l.height - ty * h.tileSize);
            // The tile widths add up to the level's width, so the band's tiles fill exactly row *
            // th bytes.
            band.resize(row * th);
            unsigned char* out = band.data();
            for (uint32_t tx = 0; tx < l.tilesX; ++tx) {
                const uint32_t tw = std::min(h.tileSize, l.width - tx * h.tileSize);
                // The tile's top left texel in the picture, whose rows span the whole width,
                // unlike those of the tile.
                const unsigned char* src = level->data.data() + size_t(ty) * h.tileSize * row + size_t(tx) * h.tileSize * texel;
                for (uint32_t y = 0; y < th; ++y) {
                    std::memcpy(out, src + size_t(y) * row, size_t(tw) * texel);
                    out += size_t(tw) * texel;
                }
            }
            // The bands go out one after the other without seeking, which puts each tile at the
            // position that tileOffset computes for it.
            ok = writeAll(fd, band.data(), band.size());
        }
    }
    // A failed write is reported to file and the function goes on to commit, whose result alone
    // decides what is returned.
    if (!ok)
        file.fail("cannot write " + file.temporaryPath());
    if (!file.commit()) {
        error = file.error();
        return false;
    }
    return true;
}

} // namespace rikit
