#pragma once
// A deep shadow map open for the shadow lights: the light's view of the scene and, per pixel of
// the map, how much light passes to each depth.
#include "rimath.h"
#include "shadowmapfile.h"

#include <memory>
#include <string>

namespace rikit {

class ShadowMap
{
public:
    static std::shared_ptr<const ShadowMap> open(const std::string& path, std::string& error);

    const ShadowMapData& data() const { return m_data; }
    Mat4 worldToCamera() const;
    Mat4 worldToScreen() const;

    // The light that reaches camera-space depth z (of the map's camera) through pixel (x, y):
    // 1 outside the map.
    float transmittance(int x, int y, float z) const;
    // The mean over samples points of a square of side blur (of the map's unit square) around
    // the screen point (sx, sy), each looked up at depth z - bias.
    float filtered(float sx, float sy, float z, float blur, int samples, float bias) const;

private:
    ShadowMapData m_data;
};

} // namespace rikit
