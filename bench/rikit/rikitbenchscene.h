#pragma once
// The benchmark scene of rikit, shared with the OpenGL comparison test: a generated bumpy torus
// of 200,000 triangles with smooth normals and st, and the camera and lights around it.
#include <cmath>
#include <vector>

namespace rikitbench {

struct Mesh
{
    std::vector<float> P, N, st; // per vertex
    std::vector<int> nverts, verts; // triangles
    int triangles() const { return int(nverts.size()); }
};

// u segments around the ring, v around the tube: 2 * nu * nv triangles.
inline Mesh bumpyTorus(int nu = 400, int nv = 250)
{
    Mesh m;
    const double R = 2.0, r = 0.7, pi = 3.14159265358979323846;
    auto position = [&](double u, double v, double out[3]) {
        const double rr = r * (1.0 + 0.12 * std::sin(8 * u) * std::sin(6 * v));
        out[0] = (R + rr * std::cos(v)) * std::cos(u);
        out[1] = rr * std::sin(v);
        out[2] = (R + rr * std::cos(v)) * std::sin(u);
    };
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            const double u = 2 * pi * i / nu, v = 2 * pi * j / nv;
            double p[3], pu[3], pv[3];
            const double e = 1e-4;
            position(u, v, p);
            position(u + e, v, pu);
            position(u, v + e, pv);
            const double du[3] = {pu[0] - p[0], pu[1] - p[1], pu[2] - p[2]};
            const double dv[3] = {pv[0] - p[0], pv[1] - p[1], pv[2] - p[2]};
            // Outward: dv x du points away from the tube's centre line.
            double n[3] = {dv[1] * du[2] - dv[2] * du[1], dv[2] * du[0] - dv[0] * du[2], dv[0] * du[1] - dv[1] * du[0]};
            const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int k = 0; k < 3; ++k) {
                m.P.push_back(float(p[k]));
                m.N.push_back(float(n[k] / l));
            }
            m.st.push_back(float(i) / float(nu));
            m.st.push_back(float(j) / float(nv));
        }
    const int row = nu + 1;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            m.nverts.push_back(3);
            m.verts.insert(m.verts.end(), {a, b, c});
            m.nverts.push_back(3);
            m.verts.insert(m.verts.end(), {a, c, d});
        }
    return m;
}

// The camera as the scene describes it: its position, and the rotation (angle in degrees about an
// axis) that the view applies after moving the position to the origin.
struct Camera
{
    float fov; // degrees, of the picture's shorter side before the rule for tall pictures
    float pos[3];
    float angle, axis[3];
    float nearClip, farClip;
};

inline Camera defaultCamera()
{
    return {45.0f, {0.0f, 3.0f, 6.5f}, 24.8f, {1, 0, 0}, 0.1f, 100.0f};
}

} // namespace rikitbench
