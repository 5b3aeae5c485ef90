#pragma once
// A texture file open for lookups: its checked header and its tiles, read on demand through the
// tile cache that every render thread shares. Lookups filter trilinearly between the two
// mip-map levels that fit the footprint and wrap as the file says.
#include "texturefile.h"

#include <memory>
#include <string>

namespace rikit {

class Texture
{
public:
    ~Texture();
    // Opens and checks a file; null with the reason when it is not a readable texture.
    static std::shared_ptr<const Texture> open(const std::string& path, std::string& error);

    const TextureHeader& header() const { return m_header; }
    const std::string& path() const { return m_path; }
    uint32_t id() const { return m_id; }

    // The filtered value at (s, t) over a footprint of ds by dt (in s and t units): four
    // channels, grey spread over red, green and blue, alpha 1 when the file has none.
    void lookup(float s, float t, float ds, float dt, float out[4]) const;
    // Level l's texel (x, y) unfiltered, x and y already inside the level.
    void texel(uint32_t level, uint32_t x, uint32_t y, float out[4]) const;
    // Bilinear at one level; (u, v) in texels of that level, texel centres at half numbers.
    void bilinear(uint32_t level, float u, float v, float out[4]) const;

    // Reads one tile's bytes into out (sized by the caller); false when the file fails.
    bool readTile(uint32_t level, uint32_t tx, uint32_t ty, unsigned char* out, size_t bytes) const;

private:
    Texture() = default;
    std::string m_path;
    TextureHeader m_header;
    int m_fd = -1;
    uint32_t m_id = 0;
};

} // namespace rikit
