/*
 * Loads a deep shadow map and answers how much light passes through one of its pixels to a given
 * depth. open fills the map once and hands it out as const; filtered then averages transmittance,
 * which searches the pixel's own run of depth nodes.
 */
#include "shadowmap.h"

#include <algorithm>
#include <cmath>

namespace rikit {

namespace {

// The sixteen floats are taken row by row, so f[4] lands in m[1][0].
Mat4 fromRows(const float f[16])
{
    Mat4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = f[i * 4 + j];
    return m;
}

} // namespace

std::shared_ptr<const ShadowMap> ShadowMap::open(const std::string& path, std::string& error)
{
    auto m = std::make_shared<ShadowMap>();
    if (!m->m_data.load(path, error))
        return nullptr;
    return m;
}

Mat4 ShadowMap::worldToCamera() const
{
    return fromRows(m_data.Nl);
}

Mat4 ShadowMap::worldToScreen() const
{
    return fromRows(m_data.NP);
}

float ShadowMap::transmittance(int x, int y, float z) const
{
    if (x < 0 || y < 0 || x >= int(m_data.width) || y >= int(m_data.height))
        return 1.0f;
    const size_t p = size_t(y) * m_data.width + size_t(x);
    // A pixel's nodes run from its own offset to the next pixel's, which is why the last pixel
    // needs one extra closing offset.
    const RikitDeepNode* begin = m_data.nodes.data() + m_data.offsets[p];
    const RikitDeepNode* end = m_data.nodes.data() + m_data.offsets[p + 1];
    // The last step at or before z.
    const RikitDeepNode* it = std::upper_bound(begin, end, z, [](float v, const RikitDeepNode& n) { return v < n.depth; });
    // Nothing lies at or before z, so the light is still whole. With nodes at depths 2 and 5, z =
    // 1 gives 1 and z = 3 uses the node at 2.
    if (it == begin)
        return 1.0f;
    const RikitDeepNode& n = it[-1];
    return (n.transmittance[0] + n.transmittance[1] + n.transmittance[2]) * (1.0f / 3.0f);
}

float ShadowMap::filtered(float sx, float sy, float z, float blur, int samples, float bias) const
{
    const float W = float(m_data.width), H = float(m_data.height);
    const float zb = z - bias;
    if (blur <= 0 || samples <= 1)
        return transmittance(int(std::floor(sx * W)), int(std::floor(sy * H)), zb);
    // A stratified grid over the blur square, the same pattern at every point.
    const int n = std::max(1, int(std::lround(std::sqrt(float(samples)))));
    // samples is rounded to a square grid: 10 samples give n = 3 and nine lookups.
    float sum = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u = sx + blur * ((float(i) + 0.5f) / float(n) - 0.5f);
            const float v = sy + blur * ((float(j) + 0.5f) / float(n) - 0.5f);
            sum += transmittance(int(std::floor(u * W)), int(std::floor(v * H)), zb);
        }
    return sum / float(n * n);
}

} // namespace rikit
