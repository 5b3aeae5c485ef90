#pragma once

#include "base/kycoreexport.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

struct KyEmbeddedMesh;

// Builds a mesh built into the program out of a few simple pieces (boxes, surfaces of revolution,
// strips) and keeps the flat arrays its record points into. Corners use UV point 0, (0, 0), unless
// a piece gives its own. Plug-ins make their own avatars with it.
class KYCORE_EXPORT KyMeshMaker
{
public:
    using Point = std::array<float, 3>;

    KyMeshMaker();
    ~KyMeshMaker();
    KyMeshMaker(const KyMeshMaker&) = delete;
    KyMeshMaker& operator=(const KyMeshMaker&) = delete;

    int vertex(float x, float y, float z);
    int vertex(const Point& p) { return vertex(p[0], p[1], p[2]); }
    int vertexCount() const;

    int uv(float u, float v);

    void face(std::initializer_list<int> corners) { face(std::vector<int>(corners)); }
    void face(const std::vector<int>& corners, const std::vector<int>& uvs = {});

    // A box whose eight corners are shared by its six faces; corner i has x from bit 0, y from
    // bit 1 and z from bit 2.
    void sharedBox(const Point& lo, const Point& hi);

    // A box with hard edges: each face has its own four corners. The box is turned by `angle`
    // about the vertical axis through the origin.
    void splitBox(const Point& lo, const Point& hi, float angle = 0.0f);

    // A closed surface of revolution about the x, y or z axis (0, 1, 2) through `centre`: rings of
    // (radius, height) with the heights rising, `segments` vertices a ring, and optional poles
    // below the first ring and above the last, which close the surface with triangle fans. Faces
    // wind outwards. Answers the first ring's first vertex.
    struct Pole
    {
        bool present;
        float height;
    };
    int revolve(int axis, const Point& centre, const std::vector<std::array<float, 2>>& rings, int segments,
                Pole bottom, Pole top);

    // An open strip between two rows of equally many points, of quads or of triangle pairs.
    void strip(const std::vector<Point>& rowA, const std::vector<Point>& rowB, bool triangles);

    // Maps the vertices, axis by axis, so that their bounding box is exactly `extent`
    // (x0, x1, y0, y1, z0, z1): the pieces are drawn to about that size, and this pins it.
    void fitTo(const std::array<float, 6>& extent);

    // Makes the record; the maker must stay alive and unchanged while the record is used.
    const KyEmbeddedMesh* finish();
    const KyEmbeddedMesh* record() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
