#pragma once
// rikit's texture file (".tdl"): a tiled, mip-mapped picture that the renderer reads a tile at a
// time. Little-endian throughout:
//   "RKTX", version (u32), width, height (u32), channels (u32, 1 to 4), bytes per channel (u32,
//   1 or 2), wrap (u32: 0 periodic, 1 clamp, 2 black), tile size (u32), level count (u32);
//   then every level from the full size down to 1 x 1, each level half the one above rounded up
//   ((n + 1) / 2), its tiles in rows from the top left, each tile's texels in rows from its top
//   left with only the texels that lie inside the level (edge tiles are cut, not padded).
// The picture's first row is t = 0. Each further level is the box filter of the one above: the
// mean of the 2 x 2 texels (fewer at an odd edge) it covers, rounded to the nearest value.
#include <cstdint>
#include <string>
#include <vector>

namespace rikit {

enum class TextureWrap : uint32_t { Periodic = 0, Clamp = 1, Black = 2 };

struct TextureLevel
{
    uint32_t width = 0, height = 0;
    uint32_t tilesX = 0, tilesY = 0;
    uint64_t offset = 0; // of the level's first tile in the file
};

struct TextureHeader
{
    static constexpr char kMagic[4] = {'R', 'K', 'T', 'X'};
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kHeaderBytes = 36;
    static constexpr uint32_t kMaxSide = 65536;

    uint32_t width = 0, height = 0, channels = 0, bytesPerChannel = 1;
    TextureWrap wrap = TextureWrap::Periodic;
    uint32_t tileSize = 64;
    std::vector<TextureLevel> levels;

    // The levels' sizes and places from the fields above; false when they make no sense.
    bool layOut();
    uint64_t fileSize() const;
    // A tile's place and size in the file.
    uint64_t tileOffset(uint32_t level, uint32_t tx, uint32_t ty, uint32_t& w, uint32_t& h) const;

    std::string encode() const;
    // Reads and checks the header against the file's size; the reason on failure.
    bool decode(const unsigned char* bytes, size_t size, uint64_t fileSize, std::string& error);
};

// A picture in memory: rows from the top, channels interleaved, values of 8 or 16 bits (16-bit
// values in the machine's order).
struct TexturePicture
{
    uint32_t width = 0, height = 0, channels = 0, bytesPerChannel = 1;
    std::vector<unsigned char> data;

    size_t rowBytes() const { return size_t(width) * channels * bytesPerChannel; }
};

// The next level of a picture: half of each side rounded up, each texel the rounded mean of the
// texels it covers.
TexturePicture halvePicture(const TexturePicture& in);

// Writes the texture of a picture through a temporary file beside path, renamed into place.
bool writeTextureFile(const std::string& path, const TexturePicture& picture, TextureWrap wrap, uint32_t tileSize,
                      std::string& error);

} // namespace rikit
