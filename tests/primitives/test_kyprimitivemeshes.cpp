// The six generators: their counts, their first vertices and faces, the single-precision
// constants, and that every solid is closed and turned outward with the volume it should have.
#include "kyprimitivemeshes.h"
#include "kyprimitivetestmesh.h"

#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using Generator = std::function<void(KyPolyMesh*, KyMap*)>;

// The expected counts are written out by hand and held against two sources, the mesh the generator
// makes and the counts worked out in advance, so the two cannot drift apart together unnoticed.
struct CountCase
{
    const char* type;
    Generator generator;
    KyPrimitiveMeshes::Counts expected;
    KyPrimitiveMeshes::Counts counted;
    int tris;
    int quads;
};

// Like its five siblings it binds the sizes by value, because the generator it returns runs long
// after the arguments are gone.
Generator kyCube(float s, int d)
{
    return [=](KyPolyMesh* m, KyMap* uv) { KyPrimitiveMeshes::buildCube(m, uv, s, d); };
}
Generator kyPlane(float s, int d)
{
    return [=](KyPolyMesh* m, KyMap* uv) { KyPrimitiveMeshes::buildPlane(m, uv, s, d); };
}
Generator kyCone(float h, float dia, int sides, int segments)
{
    return [=](KyPolyMesh* m, KyMap* uv) { KyPrimitiveMeshes::buildCone(m, uv, h, dia, sides, segments); };
}
Generator kyCylinder(float h, float dia, int sides, int segments)
{
    return [=](KyPolyMesh* m, KyMap* uv) { KyPrimitiveMeshes::buildCylinder(m, uv, h, dia, sides, segments); };
}
Generator kySphere(float dia, int sides, int segments)
{
    return [=](KyPolyMesh* m, KyMap* uv) { KyPrimitiveMeshes::buildSphere(m, uv, dia, sides, segments); };
}
Generator kyTorus(float major, float minor, int sides, int segments)
{
    return [=](KyPolyMesh* m, KyMap* uv) { KyPrimitiveMeshes::buildTorus(m, uv, major, minor, sides, segments); };
}

} // namespace

TEST(KyPrimitiveMeshes, EachGeneratorMakesTheCountsOfItsType)
{
    using M = KyPrimitiveMeshes;
    // The numbers follow from the layouts. A cube has 6 (d + 1)^2 vertices, 96 for d = 3, as its
    // faces share none. A cone of 12 sides and 3 segments has 2 + 12 * 5 = 62, a cylinder 2 + 12 *
    // 6 = 74 and 4 more UV values for its seam. A sphere of 24 and 12 has 2 + 24 * 11 = 266
    // vertices, but 25 * 11 + 48 = 323 UV values. A torus of 12 and 24 has 12 * 24 vertices and 13
    // * 25 UV values.
    const CountCase cases[] = {
        {"cube 1", kyCube(100, 1), {24, 24, 6}, M::cubeCounts(1), 0, 6},
        {"cube 3", kyCube(100, 3), {96, 96, 54}, M::cubeCounts(3), 0, 54},
        {"cube 12", kyCube(3, 12), {1014, 1014, 864}, M::cubeCounts(12), 0, 864},
        {"plane 1", kyPlane(100, 1), {4, 4, 1}, M::planeCounts(1), 0, 1},
        {"plane 3", kyPlane(100, 3), {16, 16, 9}, M::planeCounts(3), 0, 9},
        {"plane 24", kyPlane(12, 24), {625, 625, 576}, M::planeCounts(24), 0, 576},
        {"cone 3/1", kyCone(100, 100, 3, 1), {11, 11, 9}, M::coneCounts(3, 1), 6, 3},
        {"cone 12/3", kyCone(100, 100, 12, 3), {62, 62, 60}, M::coneCounts(12, 3), 24, 36},
        {"cone 24/12", kyCone(100, 100, 24, 12), {338, 338, 336}, M::coneCounts(24, 12), 48, 288},
        {"cylinder 3/1", kyCylinder(100, 100, 3, 1), {14, 16, 9}, M::cylinderCounts(3, 1), 6, 3},
        {"cylinder 12/3", kyCylinder(100, 100, 12, 3), {74, 78, 60}, M::cylinderCounts(12, 3), 24, 36},
        {"cylinder 24/12", kyCylinder(100, 100, 24, 12), {362, 375, 336}, M::cylinderCounts(24, 12), 48, 288},
        {"sphere 3/3", kySphere(100, 3, 3), {8, 14, 9}, M::sphereCounts(3, 3), 6, 3},
        {"sphere 24/12", kySphere(100, 24, 12), {266, 323, 288}, M::sphereCounts(24, 12), 48, 240},
        {"sphere 12/24", kySphere(100, 12, 24), {278, 323, 288}, M::sphereCounts(12, 24), 24, 264},
        {"torus 3/3", kyTorus(100, 30, 3, 3), {9, 16, 9}, M::torusCounts(3, 3), 0, 9},
        {"torus 12/24", kyTorus(100, 30, 12, 24), {288, 325, 288}, M::torusCounts(12, 24), 0, 288},
        {"torus 24/24", kyTorus(100, 30, 24, 24), {576, 625, 576}, M::torusCounts(24, 24), 0, 576},
    };
    for (const CountCase& c : cases) {
        // Adds the name of the row to any failure inside the loop.
        SCOPED_TRACE(c.type);
        const KyPrimitiveTestMesh mesh = KyPrimitiveTestMesh::build(c.generator);
        EXPECT_EQ(qint64(mesh.vertices.size()), c.expected.vertices);
        EXPECT_EQ(qint64(mesh.uvs.size()), c.expected.uvs);
        EXPECT_EQ(qint64(mesh.numFaces()), c.expected.faces);
        EXPECT_EQ(int(mesh.tris.size()), c.tris);
        EXPECT_EQ(int(mesh.quads.size()), c.quads);
        // The counts the panes check before building are those the generator makes.
        EXPECT_EQ(c.counted.vertices, c.expected.vertices);
        EXPECT_EQ(c.counted.uvs, c.expected.uvs);
        EXPECT_EQ(c.counted.faces, c.expected.faces);
        // Every corner names a vertex and a UV value the mesh holds.
        for (const auto* list : {&mesh.tris, &mesh.quads}) {
            for (const auto& face : *list) {
                for (const KyHalfEdge& e : face) {
                    EXPECT_LT(e.vertIdx, int(mesh.vertices.size()));
                    EXPECT_LT(e.uvwIdx, int(mesh.uvs.size()));
                }
            }
        }
    }
}

TEST(KyPrimitiveMeshes, CountsBeyondTheLimitAreRefusedWithoutOverflow)
{
    using M = KyPrimitiveMeshes;
    EXPECT_TRUE(M::withinLimits(M::cubeCounts(1)));
    // About 6 * 10^10 vertices, far over the limit of 4096^2 = 16777216.
    EXPECT_FALSE(M::withinLimits(M::cubeCounts(100000)));
    // 6 (d + 1)^2 at the largest int would wrap in 32 bits.
    EXPECT_FALSE(M::withinLimits(M::cubeCounts(2147483647)));
    // Adding 1 to this value already leaves the range of int, so the sum must be widened before it
    // is formed.
    EXPECT_FALSE(M::withinLimits(M::planeCounts(2147483647)));
    EXPECT_FALSE(M::withinLimits(M::torusCounts(2147483647, 2147483647)));
    // One large argument is enough. The vertices come to 2 + 2147483647 * 2 = 2^32, which cut to
    // 32 bits would be 0 and pass as a tiny mesh.
    EXPECT_FALSE(M::withinLimits(M::sphereCounts(2147483647, 3)));
    // The limit itself is allowed: a plane of 4095 divisions holds exactly 4096^2 vertices.
    EXPECT_EQ(M::planeCounts(4095).vertices, M::kMaxCount);
    EXPECT_TRUE(M::withinLimits(M::planeCounts(4095)));
    // One division more gives 4097^2 = 16785409 vertices, the first plane over the limit.
    EXPECT_FALSE(M::withinLimits(M::planeCounts(4096)));
}

TEST(KyPrimitiveMeshes, TheCubeStartsWithItsFrontFace)
{
    const KyPrimitiveTestMesh cube = KyPrimitiveTestMesh::build(kyCube(100, 1));
    ASSERT_EQ(cube.quads.size(), 6u);
    // Vertices are stored row by row, so the walk round the face swaps the last two; 0, 1, 2, 3
    // would cross itself.
    const std::vector<int> first{0, 1, 3, 2};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(cube.quads[0][k].vertIdx, first[k]);
        EXPECT_EQ(cube.quads[0][k].uvwIdx, first[k]);
        EXPECT_EQ(cube.vertices[size_t(first[k])][2], 50.0f);
    }
    // The cube stands on the ground and is centred in x and z only, so y runs from 0 to 100.
    EXPECT_EQ(cube.vertices[0], (std::array<float, 3>{-50.0f, 0.0f, 50.0f}));
    EXPECT_EQ(cube.uvs[0], (std::array<float, 2>{0.0f, 0.0f}));
    // The atlas columns are single-precision 0.33 and 0.66, not thirds.
    EXPECT_EQ(cube.uvs[1][0], 0.33f);
    // With one division a face has four vertices, so the faces start at 0, 4, 8, 12 and 16.
    EXPECT_EQ(cube.uvs[4][0], 0.33f);  // the right face's first vertex
    EXPECT_EQ(cube.uvs[8][0], 0.66f);  // the back face's
    // Written as the sum, since adding the two floats need not give the same bits as 0.99f and the
    // comparison is exact.
    EXPECT_EQ(cube.uvs[9][0], 0.66f + 0.33f);
    EXPECT_EQ(cube.uvs[12], (std::array<float, 2>{0.66f, 0.5f}));  // the left face's
    EXPECT_EQ(cube.vertices[16], (std::array<float, 3>{-50.0f, 100.0f, 50.0f}));  // the top's
}

TEST(KyPrimitiveMeshes, ThePlaneListsItsCornersFromTheFrontLeftAndFacesUp)
{
    const KyPrimitiveTestMesh plane = KyPrimitiveTestMesh::build(kyPlane(100, 1));
    // Left to right, the front row at z = 50 before the back row.
    const std::vector<std::array<float, 3>> corners{{-50, 0, 50}, {50, 0, 50}, {-50, 0, -50}, {50, 0, -50}};
    EXPECT_EQ(plane.vertices, corners);
    ASSERT_EQ(plane.quads.size(), 1u);
    const std::vector<int> quad{0, 1, 3, 2};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(plane.quads[0][k].vertIdx, quad[k]);
    EXPECT_EQ(plane.uvs[3], (std::array<float, 2>{1.0f, 1.0f}));

    // Every face of a divided plane turns its right-hand normal to +y.
    const KyPrimitiveTestMesh divided = KyPrimitiveTestMesh::build(kyPlane(40, 5));
    for (const auto& face : divided.quads) {
        const auto& a = divided.vertices[size_t(face[0].vertIdx)];
        const auto& b = divided.vertices[size_t(face[1].vertIdx)];
        const auto& c = divided.vertices[size_t(face[2].vertIdx)];
        const float ux = b[0] - a[0], uz = b[2] - a[2], vx = c[0] - a[0], vz = c[2] - a[2];
        // This is the y part of the cross product of the two edges; x and z are enough, as the
        // plane is flat. For the undivided plane above the edges are (100, 0) and (100, -100) in x
        // and z, which gives 0 * 100 - 100 * (-100) = 10000.
        EXPECT_GT(uz * vx - ux * vz, 0.0f);
    }
}

// Two single vertices come first, number 1 being the apex; then each side has a block of segments
// + 2: the rim, the mantle's foot at the same place, and the mantle upwards.
TEST(KyPrimitiveMeshes, TheConeMantleStopsJustBelowTheApex)
{
    const KyPrimitiveTestMesh cone = KyPrimitiveTestMesh::build(kyCone(100, 100, 3, 1));
    ASSERT_EQ(cone.vertices.size(), 11u);
    EXPECT_EQ(cone.numFaces(), 9);
    EXPECT_EQ(cone.vertices[1], (std::array<float, 3>{0.0f, 100.0f, 0.0f}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // With one segment a block has three vertices, so side k starts at 2 + 3k and its mantle
        // ends two further on.
        const auto& top = cone.vertices[size_t(2 + k * 3 + 2)];
        EXPECT_EQ(top[1], 0.999f * 100.0f);
        // The ring keeps a radius of 0.05 instead of shrinking to a point, so its vertices stay
        // apart from each other and from the apex.
        EXPECT_NEAR(std::hypot(top[0], top[2]), 0.001 * 50.0, 1e-5);
        // The mantle's first ring repeats the rim, so the base edge stays hard.
        EXPECT_EQ(cone.vertices[size_t(2 + k * 3)], cone.vertices[size_t(2 + k * 3 + 1)]);
    }

    // A cone of diameter 0 puts every rim and mantle vertex on the axis.
    const KyPrimitiveTestMesh needle = KyPrimitiveTestMesh::build(kyCone(100, 0, 5, 2));
    // Exact comparison is fine here: a radius of 0 times any sine or cosine is 0, and a negative
    // zero compares equal.
    for (const auto& v : needle.vertices) {
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[2], 0.0f);
    }
}

// The wall closes on the vertices of the first side, whose own UV values belong to the left end of
// the strip. The last side therefore needs a second set with u = 1, or its part of the picture
// would run back across the whole strip.
TEST(KyPrimitiveMeshes, OnlyTheCylindersLastSideUsesTheSeamValues)
{
    const int sides = 12, segments = 3;
    const KyPrimitiveTestMesh cylinder = KyPrimitiveTestMesh::build(kyCylinder(100, 100, sides, segments));
    const int vertices = int(cylinder.vertices.size());
    // One extra value for each of the segments + 1 wall rings, here 74 + 4 = 78.
    ASSERT_EQ(int(cylinder.uvs.size()), vertices + segments + 1);
    // Blocks are segments + 3 long after the two leading vertices, so the last of the twelve sides
    // starts at 2 + 11 * 6 = 68.
    const int lastBlock = 2 + (sides - 1) * (segments + 3);
    int seamQuads = 0;
    for (const auto& face : cylinder.quads) {
        const bool lastSide = face[0].vertIdx >= lastBlock;
        for (size_t k = 0; k < 4; ++k) {
            // Corners 1 and 2 lie on the far edge of the quad, which for the last side is the
            // first side's column.
            const bool seam = lastSide && (k == 1 || k == 2);
            if (seam) {
                // The extra values are stored behind the ordinary ones, so an index from the
                // vertex count upwards marks a seam value.
                ASSERT_GE(face[k].uvwIdx, vertices);
                EXPECT_EQ(cylinder.uvs[size_t(face[k].uvwIdx)][0], 1.0f);
                // The seam value sits at the wall vertex's own height on the strip.
                EXPECT_EQ(cylinder.uvs[size_t(face[k].uvwIdx)][1], cylinder.uvs[size_t(face[k].vertIdx)][1]);
            } else {
                EXPECT_EQ(face[k].uvwIdx, face[k].vertIdx);
            }
        }
        seamQuads += lastSide ? 1 : 0;
    }
    // Shows that the seam branch was reached; with a wrong block start the loop could pass without
    // meeting a seam quad.
    EXPECT_EQ(seamQuads, segments);
    for (const auto& face : cylinder.tris) {
        for (const KyHalfEdge& e : face)
            EXPECT_EQ(e.uvwIdx, e.vertIdx);
    }
}

// All triangles at a pole meet in one vertex but cover different columns of the picture. A single
// shared value would slant most of them, so there is one for each triangle.
TEST(KyPrimitiveMeshes, TheSpheresPoleTrianglesEachTakeTheirOwnPoleValue)
{
    const int sides = 5;
    const KyPrimitiveTestMesh sphere = KyPrimitiveTestMesh::build(kySphere(100, sides, 3));
    // Three segments leave two rings between the poles: 2 + 2 * 5 = 12 vertices, one band of 5
    // quads and 10 triangles.
    EXPECT_EQ(sphere.vertices.size(), size_t(2 + 2 * sides));
    EXPECT_EQ(sphere.quads.size(), size_t(sides));
    ASSERT_EQ(sphere.tris.size(), size_t(2 * sides));
    std::set<int> poleValues;
    for (const auto& face : sphere.tris) {
        // The pole is the first corner of its triangle, vertex 0 at the bottom or 1 at the top;
        // the checks on v below build on that.
        ASSERT_LE(face[0].vertIdx, 1);
        poleValues.insert(face[0].uvwIdx);
        const auto& uv = sphere.uvs[size_t(face[0].uvwIdx)];
        EXPECT_EQ(uv[1], face[0].vertIdx == 0 ? 0.0f : 1.0f);
        // In the middle of the column between the triangle's other two corners.
        const float u1 = sphere.uvs[size_t(face[1].uvwIdx)][0];
        const float u2 = sphere.uvs[size_t(face[2].uvwIdx)][0];
        EXPECT_NEAR(uv[0], (u1 + u2) / 2.0f, 1e-6);
    }
    // Ten triangles and ten different indices, so none is shared.
    EXPECT_EQ(poleValues.size(), size_t(2 * sides));
    EXPECT_EQ(sphere.vertices[1], (std::array<float, 3>{0.0f, 100.0f, 0.0f}));
}

TEST(KyPrimitiveMeshes, TheTorusHasOneVertexPerRingAndStepAndClosesItsSeamsAtOne)
{
    const int sides = 7, segments = 5;
    const KyPrimitiveTestMesh torus = KyPrimitiveTestMesh::build(kyTorus(100, 30, sides, segments));
    EXPECT_EQ(torus.vertices.size(), size_t(sides * segments));
    // Guards the look-up in the next line, which reads index 5 * 7 + 7 = 42.
    ASSERT_GT(torus.uvs.size(), size_t(segments * sides + sides));
    EXPECT_EQ(torus.uvs[size_t(segments * sides + sides)], (std::array<float, 2>{1.0f, 1.0f}));
    // It rests on the ground, its inner edge at the major radius, its top at the minor diameter.
    EXPECT_EQ(torus.vertices[0], (std::array<float, 3>{0.0f, 15.0f, 50.0f}));
    float top = 0, bottom = 1e9f;
    for (const auto& v : torus.vertices) {
        top = std::max(top, v[1]);
        bottom = std::min(bottom, v[1]);
    }
    // Bounds and not equalities, because a tube of so few sides may have no vertex at its very top
    // or bottom.
    EXPECT_LE(top, 30.0f);
    EXPECT_GE(bottom, 0.0f);
}

// The comparisons are exact on purpose: angles worked out from a double pi would differ in the
// last bits and fail them.
TEST(KyPrimitiveMeshes, AnglesComeFromTheSinglePrecisionTurns)
{
    // A quarter of 6.2831855 lies a little past a right angle, so its cosine is not zero.
    const float quarter = 6.2831855f / 4.0f;
    const KyPrimitiveTestMesh cylinder = KyPrimitiveTestMesh::build(kyCylinder(100, 100, 4, 1));
    // With one segment a block is 1 + 3 = 4 vertices long, so side 1 starts at 6.
    const auto& rim = cylinder.vertices[size_t(2 + 4)];  // side 1's bottom rim
    // The cosine is about -4.4e-8, so z is near -2.2e-6 and not 0.
    EXPECT_EQ(rim[2], 50.0f * std::cos(quarter));
    EXPECT_NE(rim[2], 0.0f);
    EXPECT_EQ(rim[0], 50.0f * std::sin(quarter));
    // Half of 3.1415927 likewise: the sphere's middle ring of four sits a little above its centre.
    const KyPrimitiveTestMesh sphere = KyPrimitiveTestMesh::build(kySphere(100, 4, 4));
    // A sphere block has segments - 1 = 3 rings, and the second is the middle one.
    const float y = sphere.vertices[size_t(2 + 1)][1];  // side 0, ring 2
    EXPECT_EQ(y, 50.0f - 50.0f * std::cos(3.1415927f * 2.0f / 4.0f));
    // The offset of about 2.2e-6 is just over half the step between floats near 50, about 3.8e-6,
    // so y rounds up to the next float and not back to 50.
    EXPECT_GT(y, 50.0f);
}

TEST(KyPrimitiveMeshes, EverySolidIsClosedAndTurnedOutward)
{
    // The size scales the distance at which vertices are merged. A tolerance of 0 means that no
    // volume is compared, only its sign.
    struct Case
    {
        const char* type;
        Generator generator;
        float size;
        double volume;
        double tolerance;  // relative
    };
    const double pi = 3.14159265358979323846;
    // The exact volume over a regular polygon: for 3 sides, radius 30 and height 100 it is 1.5 *
    // 900 * 0.866 * 100, about 116913. A cone has a third of it, and its ring just below the apex
    // changes nothing, as 0.001 of the radius at 0.999 of the height lies on the straight slope.
    const auto prism = [&](int sides, double r, double h) { return sides / 2.0 * r * r * std::sin(2 * pi / sides) * h; };
    // The round solids get 5 percent because their flat faces cut inside the true sphere and
    // torus. The torus volume uses a tube radius of 15 whose centre runs at 50 + 15 = 65.
    const Case cases[] = {
        {"cube 100/1", kyCube(100, 1), 100, 1e6, 1e-9},
        {"cube 100/3", kyCube(100, 3), 100, 1e6, 1e-9},
        {"cube 3/12", kyCube(3, 12), 3, 27, 1e-9},
        {"cube 250/24", kyCube(250, 24), 250, 250.0 * 250 * 250, 1e-9},
        {"cylinder 3/1", kyCylinder(100, 60, 3, 1), 100, prism(3, 30, 100), 1e-4},
        {"cylinder 12/3", kyCylinder(80, 100, 12, 3), 100, prism(12, 50, 80), 1e-4},
        {"cylinder 24/12", kyCylinder(100, 100, 24, 12), 100, prism(24, 50, 100), 1e-4},
        {"cone 3/1", kyCone(100, 60, 3, 1), 100, prism(3, 30, 100) / 3, 1e-4},
        {"cone 12/3", kyCone(80, 100, 12, 3), 100, prism(12, 50, 80) / 3, 1e-4},
        {"cone 24/12", kyCone(100, 100, 24, 12), 100, prism(24, 50, 100) / 3, 1e-4},
        {"sphere 24/24", kySphere(100, 24, 24), 100, 4.0 / 3.0 * pi * 50 * 50 * 50, 0.05},
        {"sphere 3/3", kySphere(100, 3, 3), 100, 0, 0},
        {"sphere 12/24", kySphere(100, 12, 24), 100, 0, 0},
        {"torus 24/24", kyTorus(100, 30, 24, 24), 130, 2 * pi * pi * 65 * 15 * 15, 0.05},
        {"torus 3/3", kyTorus(100, 30, 3, 3), 130, 0, 0},
        {"torus 12/24", kyTorus(40, 30, 12, 24), 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const KyPrimitiveTestMesh mesh = KyPrimitiveTestMesh::build(c.generator);
        // The merging distance has little room. On the cone of 24 sides neighbours in the top ring
        // are 0.1 * sin(7.5 degrees), about 0.013, apart, against a distance of 0.01; more sides
        // or a larger factor would merge them and report collapsed edges.
        EXPECT_EQ(mesh.closureFault(1e-4f * c.size), "");
        const double volume = mesh.signedVolume();
        // Needed beside the closure check, which a solid turned wholly inside out also passes,
        // since reversing all faces still walks each edge once each way.
        EXPECT_GT(volume, 0.0);
        if (c.tolerance > 0)
            EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance);
    }
}
