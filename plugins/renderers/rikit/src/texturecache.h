#pragma once
// The one tile cache of the process: tiles of every open texture, read on first use and dropped,
// least recently used first, when the cache holds more than its limit. The render threads share
// it; each keeps a small table of the tiles it used last, so that most texel reads take no lock.
// The limit comes from the environment variable RIKIT_TEXTURE_CACHE_MB (megabytes) when it is
// set, else 512 MB.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rikit {

class Texture;

struct TextureTile
{
    uint64_t key = 0;
    uint32_t width = 0, height = 0;
    std::vector<unsigned char> bytes;
};

class TextureCache
{
public:
    static TextureCache& instance();

    // The tile's texels; never null (a tile the file cannot give is black).
    const TextureTile* tile(const Texture& tex, uint32_t level, uint32_t tx, uint32_t ty);

    void setLimit(size_t bytes);
    // Reads the limit from the environment again (each frame does).
    void limitFromEnvironment();
    size_t bytesHeld() const;
    uint64_t reads() const;

private:
    TextureCache();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rikit
