/*
 * Computes the vertices, UV values and faces of six shapes that rest on or lie in the plane y = 0.
 * Each count function predicts what its build function will append, so that a caller can test the
 * totals with withinLimits() before building. The builders append points first and faces
 * afterwards, addressing points by computed index, so any change to the append order must be
 * matched in the index formulas and in the counts. Closed shapes reuse their first column of
 * vertices at the end, while some add extra UV values there so that the texture does not run
 * backwards.
 */
#include "kyprimitivemeshes.h"

#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Single-precision turns: the shapes were first built with these, and their UV seams and rings
// land where those constants put them.
constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
// The cube's atlas columns: single-precision 0.33 and 0.66, not thirds.
constexpr float kColumn = 0.33f;
constexpr float kSecondColumn = 0.66f;
// The cone's mantle stops just below its apex, so the tip triangles keep a usable UV area.
constexpr float kConeTop = 0.999f;

// The angle of step i of n.
float kyStepAngle(int i, int n, float turn)
{
    // Multiplied before it is divided; the other order could round differently and shift the
    // vertices.
    return float(i) * turn / float(n);
}

struct KySinCos
{
    float sin;
    float cos;
};

// The sine and cosine of step i of n.
KySinCos kyStep(int i, int n, float turn)
{
    const float angle = kyStepAngle(i, n, turn);
    return {std::sin(angle), std::cos(angle)};
}

// For i = n the result is exactly 1, so a last row or column lands on the edge; n must not be 0.
float kyFraction(int i, int n)
{
    return float(i) / float(n);
}

void kyAddUV(KyMap* uvs, float u, float v)
{
    const float value[2] = {u, v};
    uvs->appendPnt2Value(value);
}

// One face: corners as (vertex, uv) pairs, counter-clockwise seen from outside.
void kyAddFace(KyPolyMesh* mesh, std::initializer_list<std::pair<int, int>> corners)
{
    mesh->startFace();
    for (const auto& [vertex, uv] : corners)
        mesh->addFaceEdge(vertex, uv);
    mesh->finishFace();
}

// A face whose UV indices equal its vertex indices.
void kyAddFace(KyPolyMesh* mesh, std::initializer_list<int> corners)
{
    mesh->startFace();
    for (const int vertex : corners)
        mesh->addFaceEdge(vertex, vertex);
    mesh->finishFace();
}

// The points of a square grid, one more per edge than its divisions: 2 divisions give 3 * 3 = 9.
qint64 kyGrid(int divisions)
{
    return (qint64(divisions) + 1) * (qint64(divisions) + 1);
}

} // namespace

KyPrimitiveMeshes::Counts KyPrimitiveMeshes::cubeCounts(int divisions)
{
    // The six sides share no points, so 1 division gives 24 vertices and 6 faces, not 8 vertices.
    const qint64 vertices = 6 * kyGrid(divisions);
    return {vertices, vertices, 6 * qint64(divisions) * divisions};
}

KyPrimitiveMeshes::Counts KyPrimitiveMeshes::planeCounts(int divisions)
{
    const qint64 vertices = kyGrid(divisions);
    return {vertices, vertices, qint64(divisions) * divisions};
}

KyPrimitiveMeshes::Counts KyPrimitiveMeshes::coneCounts(int sides, int segments)
{
    // One product serves both: a side has a rim vertex and segments + 1 mantle vertices, and also
    // a base triangle, segments quads and a tip triangle. The 2 are the base centre and the apex.
    const qint64 faces = qint64(sides) * (qint64(segments) + 2);
    return {2 + faces, 2 + faces, faces};
}

KyPrimitiveMeshes::Counts KyPrimitiveMeshes::cylinderCounts(int sides, int segments)
{
    // Per side there are a bottom rim vertex, segments + 1 wall vertices and a top rim vertex. The
    // seam adds segments + 1 UV values but no vertices.
    const qint64 vertices = 2 + qint64(sides) * (qint64(segments) + 3);
    return {vertices, vertices + qint64(segments) + 1, qint64(sides) * (qint64(segments) + 2)};
}

KyPrimitiveMeshes::Counts KyPrimitiveMeshes::sphereCounts(int sides, int segments)
{
    // Poles are not part of the rings, hence segments - 1. With 8 sides and 4 segments the ring
    // total is 24, giving 26 vertices, 16 + 24 + 3 = 43 UVs and 32 faces.
    const qint64 ring = qint64(sides) * (qint64(segments) - 1);
    return {2 + ring, 2 * qint64(sides) + ring + qint64(segments) - 1, qint64(sides) * segments};
}

KyPrimitiveMeshes::Counts KyPrimitiveMeshes::torusCounts(int sides, int segments)
{
    // The vertices wrap both ways, but the UVs need a closing column of sides + 1 values and a
    // closing row of segments values: 8 sides and 12 segments give 96 vertices and 117 UVs.
    const qint64 grid = qint64(sides) * segments;
    return {grid, grid + qint64(sides) + 1 + segments, grid};
}

bool KyPrimitiveMeshes::withinLimits(const Counts& counts)
{
    for (const qint64 n : {counts.vertices, counts.uvs, counts.faces}) {
        if (n < 0 || n > kMaxCount)
            return false;
    }
    return true;
}

void KyPrimitiveMeshes::buildCube(KyPolyMesh* mesh, KyMap* uvs, float size, int divisions)
{
    const float s = size;
    const float h = s / 2.0f;
    const int d = divisions;
    const int n = d + 1;
    // Each side gets a block of n * n points of its own, which keeps the cube's edges hard and
    // lets each side have its own place in the atlas.
    for (int f = 0; f < 6; ++f) {
        for (int r = 0; r <= d; ++r) {
            const float g = kyFraction(r, d);
            const float gs = g * s;
            for (int c = 0; c <= d; ++c) {
                const float l = kyFraction(c, d);
                const float ls = l * s;
                float x = 0, y = 0, z = 0, u = 0, v = 0;
                switch (f) {
                // The lower half of the atlas holds front, right and back from left to right; the
                // upper half holds top, bottom and left.
                case 0: // front, z = +h
                    x = ls - h, y = gs, z = h;
                    u = kColumn * l, v = 0.5f * g;
                    break;
                case 1: // right, x = +h
                    // z falls as the column grows, so that columns run left to right seen from
                    // outside and the shared corner order below winds correctly for this side too.
                    x = h, y = gs, z = h - ls;
                    u = kColumn + kColumn * l, v = 0.5f * g;
                    break;
                case 2: // back, z = -h
                    x = h - ls, y = gs, z = -h;
                    u = kSecondColumn + kColumn * l, v = 0.5f * g;
                    break;
                case 3: // left, x = -h
                    x = -h, y = gs, z = ls - h;
                    u = kSecondColumn + kColumn * l, v = 0.5f + 0.5f * g;
                    break;
                case 4: // top, y = s
                    x = ls - h, y = s, z = h - gs;
                    u = kColumn * l, v = 0.5f + 0.5f * g;
                    break;
                default: // bottom, y = 0
                    x = ls - h, y = 0, z = gs - h;
                    u = kColumn + kColumn * l, v = 0.5f + 0.5f * g;
                    break;
                }
                mesh->addVertex(x, y, z);
                kyAddUV(uvs, u, v);
            }
        }
    }
    for (int f = 0; f < 6; ++f) {
        for (int r = 0; r < d; ++r) {
            for (int c = 0; c < d; ++c) {
                // Blocks, rows and columns follow the append order. With d = 2, side 1, row 1,
                // column 0 gives k = 9 + 3 = 12 and the corners 12, 13, 16, 15.
                const int k = f * n * n + r * n + c;
                kyAddFace(mesh, {k, k + 1, k + 1 + n, k + n});
            }
        }
    }
}

void KyPrimitiveMeshes::buildPlane(KyPolyMesh* mesh, KyMap* uvs, float size, int divisions)
{
    const float s = size;
    const float h = s / 2.0f;
    const int d = divisions;
    const int n = d + 1;
    // Rows start at z = +h and move towards -h; with x rising along a row, this makes the quads
    // below face up.
    for (int b = 0; b <= d; ++b) {
        for (int i = 0; i <= d; ++i) {
            // Size times index comes before the division here, whereas the cube scales a finished
            // fraction; the two can differ in the last bit.
            mesh->addVertex(s * float(i) / float(d) - h, 0.0f, h - s * float(b) / float(d));
            kyAddUV(uvs, kyFraction(i, d), kyFraction(b, d));
        }
    }
    for (int b = 0; b < d; ++b) {
        for (int i = 0; i < d; ++i) {
            const int k = b * n + i;
            kyAddFace(mesh, {k, k + 1, k + 1 + n, k + n});
        }
    }
}

void KyPrimitiveMeshes::buildCone(KyPolyMesh* mesh, KyMap* uvs, float height, float diameter, int sides, int segments)
{
    const float r = diameter / 2.0f;
    const int S = sides;
    const int N = segments;
    // Vertex 0 is the base centre and vertex 1 the apex, so the blocks of the sides start at 2.
    mesh->addVertex(0.0f, 0.0f, 0.0f);
    kyAddUV(uvs, 0.75f, 0.5f);
    mesh->addVertex(0.0f, height, 0.0f);
    kyAddUV(uvs, 0.25f, 0.5f);
    for (int k = 0; k < S; ++k) {
        const auto [st, ct] = kyStep(k, S, kFullTurn);
        // The base disc fills the right half of UV space.
        mesh->addVertex(r * st, 0.0f, r * ct);
        kyAddUV(uvs, 0.75f + 0.25f * st, 0.5f + 0.5f * ct);
        // The mantle fills the left half, its v mirrored; its first ring repeats the rim, so the
        // base edge stays hard.
        for (int j = 0; j <= N; ++j) {
            // At j = N this is 0.999, not 1: a cone 10 high has its last ring at 9.99, with a
            // thousandth of the base radius.
            const float m = kConeTop * kyFraction(j, N);
            const float om = 1.0f - m;
            mesh->addVertex(om * r * st, m * height, om * r * ct);
            kyAddUV(uvs, 0.25f + 0.25f * om * st, 0.5f - 0.5f * om * ct);
        }
    }
    // A rim vertex followed by N + 1 mantle vertices. With N = 1 the sides start at 2, 5, 8 and so
    // on.
    const int block = N + 2;
    for (int k = 0; k < S; ++k) {
        const int bk = 2 + k * block;
        // The last side wraps to the first block. No seam values are needed, because the UVs lie
        // on discs that close on themselves.
        const int bn = 2 + ((k + 1) % S) * block;
        // The next side comes before this one so that the base faces down.
        kyAddFace(mesh, {bn, bk, 0});
        for (int j = 0; j < N; ++j)
            kyAddFace(mesh, {bk + 1 + j, bn + 1 + j, bn + 2 + j, bk + 2 + j});
        kyAddFace(mesh, {1, bk + 1 + N, bn + 1 + N});
    }
}

void KyPrimitiveMeshes::buildCylinder(KyPolyMesh* mesh, KyMap* uvs, float height, float diameter, int sides,
                                      int segments)
{
    const float r = diameter / 2.0f;
    const int S = sides;
    const int N = segments;
    mesh->addVertex(0.0f, 0.0f, 0.0f);
    kyAddUV(uvs, 0.25f, 0.75f);
    mesh->addVertex(0.0f, height, 0.0f);
    kyAddUV(uvs, 0.75f, 0.75f);
    for (int k = 0; k < S; ++k) {
        const auto [st, ct] = kyStep(k, S, kFullTurn);
        const float x = r * st;
        const float z = r * ct;
        // The caps fill the upper half of UV space, the wall the lower half.
        mesh->addVertex(x, 0.0f, z);
        kyAddUV(uvs, 0.25f + 0.25f * st, 0.75f + 0.25f * ct);
        const float u = kyFraction(k, S);
        for (int j = 0; j <= N; ++j) {
            const float fraction = kyFraction(j, N);
            mesh->addVertex(x, height * fraction, z);
            kyAddUV(uvs, u, 0.5f * fraction);
        }
        mesh->addVertex(x, height, z);
        // Subtracting ct mirrors v, so the top cap's triangles wind counter-clockwise in UV space
        // just as the bottom cap's do.
        kyAddUV(uvs, 0.75f + 0.25f * st, 0.75f - 0.25f * ct);
    }
    // The wall's seam closes at u = 1 on values of its own.
    const int seam = uvs->getNumValues();
    for (int j = 0; j <= N; ++j)
        kyAddUV(uvs, 1.0f, 0.5f * kyFraction(j, N));
    // Within a block, offset 0 is the bottom rim, 1 to N + 1 the wall and N + 2 the top rim. The
    // rims repeat wall positions so that the caps have UVs of their own.
    const int block = N + 3;
    for (int k = 0; k < S; ++k) {
        const int n = (k + 1) % S;
        const int bk = 2 + k * block;
        const int bn = 2 + n * block;
        kyAddFace(mesh, {0, bn, bk});
        for (int j = 0; j < N; ++j) {
            // On the last side the vertices return to side 0 but the UVs go to the seam. With 12
            // sides, u then runs from 11/12 to 1 instead of back to 0.
            const int uv1 = n == 0 ? seam + j : bn + 1 + j;
            const int uv2 = n == 0 ? seam + j + 1 : bn + 2 + j;
            kyAddFace(mesh, {{bk + 1 + j, bk + 1 + j}, {bn + 1 + j, uv1}, {bn + 2 + j, uv2}, {bk + 2 + j, bk + 2 + j}});
        }
        kyAddFace(mesh, {1, bk + N + 2, bn + N + 2});
    }
}

// Needs at least 2 segments, since the pole triangles take their other corners from ring 1 and
// ring N - 1.
void KyPrimitiveMeshes::buildSphere(KyPolyMesh* mesh, KyMap* uvs, float diameter, int sides, int segments)
{
    const float r = diameter / 2.0f;
    const int S = sides;
    const int N = segments;
    mesh->addVertex(0.0f, 0.0f, 0.0f);
    mesh->addVertex(0.0f, diameter, 0.0f);
    // Each side's pole triangles take a pole value in the middle of their own column.
    for (int s = 0; s < S; ++s) {
        // The middle of column s: with 8 sides, side 0 gets u = 0.0625. Values are added in pairs,
        // so side k finds its bottom pole at 2 * k and its top pole at 2 * k + 1.
        const float u = kyFraction(s, S) + 0.5f / float(S);
        kyAddUV(uvs, u, 0.0f);
        kyAddUV(uvs, u, 1.0f);
    }
    for (int k = 0; k < S; ++k) {
        const auto [st, ct] = kyStep(k, S, kFullTurn);
        const float u = kyFraction(k, S);
        for (int i = 1; i < N; ++i) {
            // Measured from the bottom pole: a quarter turn gives y = r, the equator, and the
            // sphere touches the ground at y = 0.
            const float phi = kyStepAngle(i, N, kHalfTurn);
            const float ring = r * std::sin(phi);
            mesh->addVertex(ring * st, r - r * std::cos(phi), ring * ct);
            kyAddUV(uvs, u, kyFraction(i, N));
        }
    }
    // The seam follows the pole pairs and the ring values: 8 sides and 4 segments put it at 16 +
    // 24 = 40.
    const int seam = 2 * S + S * (N - 1);
    for (int i = 1; i < N; ++i)
        kyAddUV(uvs, 1.0f, kyFraction(i, N));
    // Vertices and UVs need separate formulas, because 2 pole vertices precede the rings but 2 * S
    // pole values do. With S = 8 and N = 4, side 1 at ring 1 is vertex 5 and UV 19.
    const auto vertex = [N](int k, int i) { return 2 + k * (N - 1) + (i - 1); };
    const auto uv = [S, N](int k, int i) { return 2 * S + k * (N - 1) + (i - 1); };
    for (int k = 0; k < S; ++k) {
        const int n = (k + 1) % S;
        // The last side closes on the seam's values at u = 1.
        const auto uvn = [&](int i) { return n == 0 ? seam + (i - 1) : uv(n, i); };
        kyAddFace(mesh, {{0, 2 * k}, {vertex(n, 1), uvn(1)}, {vertex(k, 1), uv(k, 1)}});
        // Quads join neighbouring rings only; with N = 2 there is a single ring and the loop is
        // skipped.
        for (int i = 1; i <= N - 2; ++i) {
            kyAddFace(mesh, {{vertex(k, i), uv(k, i)},
                             {vertex(n, i), uvn(i)},
                             {vertex(n, i + 1), uvn(i + 1)},
                             {vertex(k, i + 1), uv(k, i + 1)}});
        }
        kyAddFace(mesh, {{1, 2 * k + 1}, {vertex(k, N - 1), uv(k, N - 1)}, {vertex(n, N - 1), uvn(N - 1)}});
    }
}

void KyPrimitiveMeshes::buildTorus(KyPolyMesh* mesh, KyMap* uvs, float majorDiameter, float minorDiameter, int sides,
                                   int segments)
{
    const float R = majorDiameter / 2.0f;
    const float rho = minorDiameter / 2.0f;
    const int S = sides;
    const int N = segments;
    for (int q = 0; q < N; ++q) {
        const auto [st, ct] = kyStep(q, N, kFullTurn);
        const float u = kyFraction(q, N);
        for (int j = 0; j < S; ++j) {
            const float phi = kyStepAngle(j, S, kFullTurn);
            // The major diameter is the hole's: the tube's inner edge lies at R from the axis.
            const float distance = R + rho * (1.0f - std::cos(phi));
            // The lowest point of the tube is at y = 0 and the highest at 2 * rho. Diameters of 2
            // and 1 put the tube between 1 and 2 from the axis, so the whole torus is 4 wide.
            mesh->addVertex(st * distance, rho * (1.0f - std::sin(phi)), ct * distance);
            kyAddUV(uvs, u, kyFraction(j, S));
        }
    }
    // The closing column at u = 1 has S + 1 values, its last being the corner (1, 1).
    const int seamU = N * S;
    for (int j = 0; j <= S; ++j)
        kyAddUV(uvs, 1.0f, kyFraction(j, S));
    // The closing row at v = 1 has one value per ring and leaves out the corner, which the column
    // above already holds.
    const int seamV = N * S + S + 1;
    for (int q = 0; q < N; ++q)
        kyAddUV(uvs, kyFraction(q, N), 1.0f);
    for (int q = 0; q < N; ++q) {
        const int n = (q + 1) % N;
        for (int j = 0; j < S; ++j) {
            const int jn = (j + 1) % S;
            const int v0 = q * S + j, v1 = n * S + j, v2 = n * S + jn, v3 = q * S + jn;
            int uv1 = v1, uv2 = v2, uv3 = v3;
            // The column goes first because its entry j + 1 also covers the corner where both
            // directions wrap. With N = 12 and S = 8, the last quad uses the UVs 95, 103, 104 and
            // 116.
            if (n == 0) {
                uv1 = seamU + j;
                uv2 = seamU + j + 1;
            } else if (jn == 0) {
                uv2 = seamV + n;
            }
            if (jn == 0)
                uv3 = seamV + q;
            kyAddFace(mesh, {{v0, v0}, {v1, uv1}, {v2, uv2}, {v3, uv3}});
        }
    }
}
