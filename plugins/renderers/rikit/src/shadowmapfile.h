#pragma once
// rikit's deep shadow map (".shd"), written by the "dsm" display driver and read by the shadow
// lights. Little-endian throughout:
//   "RKSH", version (u32), width, height (u32), the light's world-to-camera and world-to-screen
//   matrices (16 f32 each, as the display parameters "Nl" and "NP" give them), the node count
//   (u32), then width * height + 1 node offsets (u32, rows first, non-decreasing, the last one the
//   node count), then the nodes: depth and the transmittance of red, green and blue (4 f32 each),
//   each pixel's nodes in increasing depth.
#include "rikitdspy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rikit {

struct ShadowMapData
{
    static constexpr char kMagic[4] = {'R', 'K', 'S', 'H'};
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMaxSide = 16384;

    uint32_t width = 0, height = 0;
    float Nl[16] = {}, NP[16] = {};
    std::vector<uint32_t> offsets; // width * height + 1
    std::vector<RikitDeepNode> nodes;

    std::string encode() const;
    // Checks every size, offset and count against the bytes; the reason on failure.
    bool decode(const std::string& bytes, std::string& error);
    bool load(const std::string& path, std::string& error);
    // Written through a temporary file beside path, renamed into place.
    bool save(const std::string& path, std::string& error) const;
};

} // namespace rikit
