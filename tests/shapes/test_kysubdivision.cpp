// The Catmull-Clark pass by its own rules (boundaries, triangles, UV seams, attributes), checked
// against positions worked out by hand; the closed-mesh rules are compared with OpenSubdiv in
// test_kysubdosd.cpp.
#include "kymessagecatcher.h"
#include "kysubdtestmeshes.h"

#include "shapes/kymap.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The tolerance is absolute, 1e-6 a component. A failure is reported at these lines and not at the
// caller's, so the text in what has to tell one call from another.
void kyExpectNear(const KyVec3& a, const KyVec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-6f) << what;
}

// Gives the value as a vector with z = 0, so UVs go through the same checks as positions. The mesh
// must have a UV list, as the pointer is used unchecked.
KyVec3 kyUV(const KySubDMesh& mesh, int idx)
{
    return mesh.getUVs()->getPnt2Vec(idx);
}

} // namespace

// A pass numbers the old vertices first, then one point per patch, then one per edge: here 0 to 3,
// 4, and 5 to 8. Corner 0 moves to (4 * 0 + 2 + 0) / 6 = 1/3 in x and y, where the crease rule
// would give 1/4.
TEST(KySubDPass, SingleQuadMeetsAtItsFacePointAndMovesCornersByTheBoundaryRule)
{
    const std::vector<KyVec3> p = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    auto mesh = kyTestSubDFaces(p, {{0, 1, 2, 3}});
    mesh->subdivideCatmullClark(1);

    ASSERT_EQ(mesh->getNumPatches(), 4);
    ASSERT_EQ(mesh->getNumVertices(), 4 + 1 + 4);
    kyExpectNear(mesh->getVertex(4), KyVec3(1, 1, 0), "face point");
    for (int c = 0; c < 4; ++c) {
        // Child c runs from the face point over the edge point before corner c to the corner
        // itself and on to the edge point after it. For c = 0 those edge points are (0, 1, 0) and
        // (1, 0, 0).
        const KySubDPatch child = mesh->getPatch(c);
        EXPECT_EQ(child.verts[0], 4) << "child " << c;
        EXPECT_EQ(child.verts[2], c);
        const KyVec3 enter = (p[(c + 3) % 4] + p[c]) * 0.5f;
        const KyVec3 leave = (p[c] + p[(c + 1) % 4]) * 0.5f;
        kyExpectNear(mesh->getVertex(child.verts[1]), enter, "entering edge point is the midpoint");
        kyExpectNear(mesh->getVertex(child.verts[3]), leave, "leaving edge point is the midpoint");
        // (4P + Qa + Qb) / 6, not the crease rule (6P + Qa + Qb) / 8.
        kyExpectNear(mesh->getVertex(c), (p[c] * 4.0f + p[(c + 1) % 4] + p[(c + 3) % 4]) * (1.0f / 6.0f), "corner");
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(child.normals[k], child.verts[k]);
    }
}

// A triangle is a patch with its last corner repeated, so its third side runs from vertex 2 to
// itself. That side still has an entry in the edge table and gets a point in the pass, hence 3 + 1
// + 4 vertices.
TEST(KySubDPass, TriangleGivesThreeChildrenAndItsDegenerateEdgePointLiesOnNoPatch)
{
    auto mesh = kyTestSubDFaces({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{0, 1, 2, 2}});
    ASSERT_EQ(mesh->getNumEdges(), 4);
    // Found before the pass, because the index of the unused point is worked out from the edge's
    // place in the coarse mesh's table.
    int degenerate = -1;
    for (int j = 0; j < 4; ++j) {
        if (mesh->getEdgesPtr()[j].lowVert == mesh->getEdgesPtr()[j].highVert)
            degenerate = j;
    }
    ASSERT_GE(degenerate, 0);
    mesh->subdivideCatmullClark(1);
    ASSERT_EQ(mesh->getNumPatches(), 3);
    ASSERT_EQ(mesh->getNumVertices(), 3 + 1 + 4);
    // The average is over the three distinct corners, (0 + 3 + 0) / 3 = 1. Counting the repeated
    // one would give y = 6 / 4 = 1.5.
    kyExpectNear(mesh->getVertex(3), KyVec3(1, 1, 0), "face point of three corners");
    std::set<int> used;
    for (int c = 0; c < 3; ++c) {
        const KySubDPatch child = mesh->getPatch(c);
        EXPECT_EQ(child.verts[2], c);
        used.insert(std::begin(child.verts), std::end(child.verts));
    }
    EXPECT_EQ(used.count(3 + 1 + degenerate), 0u);
    EXPECT_EQ(used.size(), 7u);
}

// An edge entry has room for two sides, so the third patch on (0, 1) opens a second entry with the
// same key, and the order check has to allow equal keys. A side is numbered patch * 4 + corner: 0,
// 4 and 8 are the first sides of the three patches, and -1 marks a missing one.
TEST(KySubDPass, EdgeOfThreePatchesIsOneInteriorAndOneBoundaryEdge)
{
    auto mesh = kyTestSubDFaces({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                                {{0, 1, 2, 2}, {1, 0, 3, 3}, {0, 1, 4, 4}});
    std::vector<KySubDEdge> shared;
    for (int j = 0; j < mesh->getNumEdges(); ++j) {
        const KySubDEdge& e = mesh->getEdgesPtr()[j];
        EXPECT_EQ(e.index, j);
        if (j > 0) {
            const KySubDEdge& before = mesh->getEdgesPtr()[j - 1];
            EXPECT_TRUE(before.lowVert < e.lowVert || (before.lowVert == e.lowVert && before.highVert <= e.highVert))
                << "ascending by (lower, higher)";
        }
        if (e.lowVert == 0 && e.highVert == 1)
            shared.push_back(e);
    }
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].side1, 0);
    EXPECT_EQ(shared[0].side2, 4);
    EXPECT_EQ(shared[1].side1, 8);
    EXPECT_EQ(shared[1].side2, -1);
    // Each side knows its edge.
    EXPECT_EQ(mesh->getPatch(1).edges[0], shared[0].index);
    EXPECT_EQ(mesh->getPatch(2).edges[0], shared[1].index);
}

// After a pass the list holds the U old values, one per face, one per edge, then the extras. The
// seam's edge slot goes to the first face, and the two children of the second face that touch the
// seam get one extra each, hence X = 2.
TEST(KySubDPass, UVSeamGivesTheSecondFaceExtraValuesAndKeepsOldUVs)
{
    // Two quads on the edge (1, 2); the second one has UVs of its own along it.
    const std::vector<std::array<float, 2>> uvs = {{0, 0},   {0.5f, 0}, {0.5f, 1}, {0, 1},
                                                   {0.6f, 0}, {1, 0},    {1, 1},    {0.6f, 1}};
    auto mesh = kyTestSubDMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                               {{{0, 1, 2, 3}, {0, 1, 2, 3}}, {{1, 4, 5, 2}, {4, 5, 6, 7}}}, uvs);
    const int U = 8, P = 2, E = 7, X = 2;
    ASSERT_EQ(mesh->getNumEdges(), E);
    mesh->subdivideCatmullClark(1);
    ASSERT_EQ(mesh->getUVs()->getNumValues(), U + P + E + X);
    for (int i = 0; i < U; ++i)
        EXPECT_EQ(kyUV(*mesh, i), KyVec3(uvs[i][0], uvs[i][1], 0)) << "old UV " << i << " is not smoothed";
    kyExpectNear(kyUV(*mesh, U + 0), KyVec3(0.25f, 0.5f, 0), "face UV");
    kyExpectNear(kyUV(*mesh, U + 1), KyVec3(0.8f, 0.5f, 0), "face UV");

    // Edges by key: (0,1) (0,3) (1,2) (1,4) (2,3) (2,5) (4,5); the seam is edge 2.
    const int seamUV = U + P + 2;
    kyExpectNear(kyUV(*mesh, seamUV), KyVec3(0.5f, 0.5f, 0), "the first face's midpoint");
    kyExpectNear(kyUV(*mesh, U + P + 0), KyVec3(0.25f, 0, 0), "boundary edge UV is the midpoint");
    // Children 0..3 of the first face, 4..7 of the second. The first face's corners 1 and 2 touch
    // the seam, the second face's corners 3 and 0.
    EXPECT_EQ(mesh->getPatch(1).uvs[3], seamUV);
    EXPECT_EQ(mesh->getPatch(2).uvs[1], seamUV);
    // The second face runs along the seam from its corner 3 to its corner 0. So child 0 meets it
    // at the entering edge point, uvs[1], and child 3 at the leaving one, uvs[3].
    const int extraA = mesh->getPatch(4).uvs[1];
    const int extraB = mesh->getPatch(7).uvs[3];
    EXPECT_NE(extraA, extraB);
    for (int extra : {extraA, extraB}) {
        EXPECT_GE(extra, U + P + E);
        EXPECT_LT(extra, U + P + E + X);
        kyExpectNear(kyUV(*mesh, extra), KyVec3(0.6f, 0.5f, 0), "the second face's own midpoint");
    }
    // Both faces keep their own corner UVs on the seam's vertices.
    EXPECT_EQ(mesh->getPatch(1).uvs[2], 1);
    EXPECT_EQ(mesh->getPatch(4).uvs[2], 4);
    EXPECT_EQ(mesh->getPatch(7).uvs[2], 7);
}

TEST(KySubDPass, ChildrenTakeFlagsMaterialsAndFaceGroupsAndLoneVerticesStay)
{
    KyTSharedPointer<KyTestSubDMesh> mesh(new KyTestSubDMesh);
    for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(1, 1, 0), KyVec3(0, 1, 0), KyVec3(7, 8, 9)})
        mesh->addVertex(p);
    mesh->beginEdit();
    mesh->activateMaterial(3);
    mesh->activateFaceGroup(5);
    mesh->addFace(0, 0, 1, 0, 2, 0, 3, 0);
    mesh->activateMaterial(1);
    mesh->addFace(0, 0, 2, 0, 1, 0, 1, 0);
    mesh->finishEdit();
    // Set on the stored patch, as addFace takes no flags. A hidden patch is still divided and
    // hands the flag to its four children.
    mesh->getPatchesPtr()[0].flags |= KySubDPatch::HiddenFlag;
    mesh->subdivideCatmullClark(1);
    ASSERT_EQ(mesh->getNumPatches(), 4 + 3);
    for (int i = 0; i < 7; ++i) {
        const KySubDPatch child = mesh->getPatch(i);
        EXPECT_EQ(child.flags, i < 4 ? KySubDPatch::HiddenFlag : 0) << i;
        EXPECT_EQ(child.material, i < 4 ? 3 : 1) << i;
        EXPECT_EQ(child.faceGroup, 5) << i;
    }
    // Vertex 4 is on no patch and keeps both its index and its position.
    EXPECT_EQ(mesh->getVertex(4), KyVec3(7, 8, 9));
}

// A level of 0 or less leaves the mesh as it was, down to the same UV list object. Level 1 without
// vertices or without patches ends with no patches and no UV values, but the vertices stay.
TEST(KySubDPass, NoPassOrAnEmptyResult)
{
    struct Case
    {
        const char* name;
        bool vertices;
        bool patches;
        int level;
        int patchesAfter;
    } const cases[] = {
        {"level 0", true, true, 0, 1},
        {"negative level", true, true, -2, 1},
        {"no vertices", false, true, 1, 0},
        {"no patches", true, false, 1, 0},
    };
    for (const Case& c : cases) {
        KyTSharedPointer<KyTestSubDMesh> mesh(new KyTestSubDMesh);
        if (c.vertices) {
            for (int i = 0; i < 4; ++i)
                mesh->addVertex(float(i), float(i * i), 0);
        }
        KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
        // One value goes in up front, so a count of 0 after the pass shows that it was dropped.
        uvs->appendPnt2Vec(KyVec3(0.5f, 0.5f, 0));
        mesh->setUVList(uvs);
        mesh->beginEdit();
        if (c.patches)
            mesh->addFace(0, 0, 1, 0, 2, 0, 3, 0);
        mesh->finishEdit();
        const int verts = mesh->getNumVertices();
        mesh->subdivideCatmullClark(c.level);
        EXPECT_EQ(mesh->getNumPatches(), c.patchesAfter) << c.name;
        EXPECT_EQ(mesh->getNumVertices(), verts) << c.name;
        if (c.level > 0)
            EXPECT_EQ(mesh->getUVs()->getNumValues(), 0) << c.name;
        else
            EXPECT_EQ(mesh->getUVs(), uvs.getPointer()) << c.name;
        if (c.vertices)
            EXPECT_EQ(mesh->getVertex(3), KyVec3(3, 9, 0)) << c.name;
    }
}

TEST(KySubDPass, UVIndicesWithoutAUVListReadAsZero)
{
    // Built without UVs: every index names entry 0 of an empty list.
    auto mesh = kyTestSubDFaces({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    // Two levels give 1 * 4 * 4 = 16 patches, and the second pass works on the UVs that the first
    // one made.
    mesh->subdivideCatmullClark(2);
    ASSERT_EQ(mesh->getNumPatches(), 16);
    const KyMap* uvs = mesh->getUVs();
    ASSERT_NE(uvs, nullptr);
    for (int i = 0; i < uvs->getNumValues(); ++i)
        EXPECT_EQ(uvs->getPnt2Vec(i), KyVec3(0, 0, 0)) << i;
}
