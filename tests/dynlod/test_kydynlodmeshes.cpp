// Building levels of detail: the conversion of a polygon shape, the vertex matching and the
// faces, materials and face groups that reach a new facet set.
#include "kyapptestcore.h"
#include "kydynlodtestmesh.h"
#include "kymessagecatcher.h"

#include "kydynlodmeshbuilder.h"

#include "base/kyvec3.h"
#include "render/kymaterial.h"
#include "shapes/kymap.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// A 4 x 3 grid of vertices 1 apart: two quads, two triangles and a pentagon, in two materials.
KyDynLodTestMesh kyDynLodBase()
{
    KyDynLodTestMesh base;
    // The inner loop runs over x, so vertex 4 * y + x stands at (x, y, 0): vertex 6 is (2, 1, 0).
    // The face lists below rely on this numbering. Vertex 11 belongs to no face, so the counts of
    // 12 further down also show that unused vertices are kept.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            base.vertices.push_back(KyVec3(float(x), float(y), 0.0f));
    base.materials = {QStringLiteral("Skin"), QStringLiteral("Cloth")};
    // Each entry holds the corner indices, an index into the materials and a face group name, left
    // empty here.
    base.faces = {{{0, 1, 5, 4}, 0, {}},  {{1, 2, 6, 5}, 0, {}},  {{2, 3, 7}, 1, {}},
                  {{2, 7, 6}, 1, {}},     {{4, 5, 6, 10, 9, 8}, 0, {}}};
    return base;
}

} // namespace

class KyDynLodMeshCase : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a core that did
    // not start.
    void SetUp() override { ASSERT_TRUE(core.init()); }
    // As a member it is built anew for each test and outlives the shapes, which are locals of the
    // test bodies.
    KyAppTestCore core;
};

TEST_F(KyDynLodMeshCase, ConvertingKeepsTheMaterialsVerticesUVsAndFacesAsFacetSetZero)
{
    const KyDynLodTestMesh base = kyDynLodBase();
    std::unique_ptr<KyPolyShape> poly(base.makeShape());
    // The caller owns the new shape. The polygon shape is only lent and stays usable, as the
    // comparisons below need it.
    std::unique_ptr<KyMRMShape> mrm(KyDynLodMeshBuilder::convertToMRMShape(poly.get()));
    KyMRMMesh* mesh = mrm->getMRMMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNumFacetSets(), 1);
    EXPECT_EQ(mesh->getFacetSetName(0), QStringLiteral("Base"));
    ASSERT_EQ(mrm->getNumMaterials(), 2);
    EXPECT_EQ(mrm->getMaterial(0), poly->getMaterial(0)) << "the same material objects";
    EXPECT_EQ(mrm->getMaterial(1), poly->getMaterial(1));
    ASSERT_EQ(mesh->getNumVertices(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mesh->getVertex(i), poly->getPolyMesh()->getVertex(i)) << i;
    // This compares the lists themselves and not their values, so an equal copy would fail.
    EXPECT_EQ(mesh->getUVs(), poly->getPolyMesh()->getUVs());
    EXPECT_EQ(mesh->getNumTris(), 2);
    EXPECT_EQ(mesh->getNumQuads(), 2);
    EXPECT_EQ(mesh->getNumPolys(), 1);
    // The descriptions give faces by position and material name, so they can be compared between
    // two shapes whatever their indices are.
    EXPECT_EQ(KyDynLodTestMesh::describe(mesh, mrm.get()),
              KyDynLodTestMesh::describe(poly->getPolyMesh(), poly.get()));

    std::unique_ptr<KyMRMShape> empty(KyDynLodMeshBuilder::convertToMRMShape(nullptr));
    ASSERT_NE(empty->getMRMMesh(), nullptr);
    EXPECT_EQ(empty->getMRMMesh()->getNumFacetSets(), 0) << "no polygon mesh, no facet set";
}

// Each row converts a fresh base, adds one level under the name "low" and checks the faces,
// materials and UVs of the new facet set, then that facet set 0 still describes the base.
TEST_F(KyDynLodMeshCase, LevelsAreRebuiltOnTheBaseVertices)
{
    struct Case
    {
        const char* what;
        KyDynLodTestMesh level;
        // Faces that the facet set must hold, as indices into the description of positions (the
        // base's) and material names, whose order is triangles, quads, polygons.
        std::vector<int> kept;
        // Number of level vertices without a base vertex in reach. With 0 the debug message must
        // be missing altogether.
        int unmatched;
        // Material names of the shape after the build, in order. Names the base already has are
        // reused; a new one goes to the end, so the indices held by the base's faces stay valid.
        QStringList materialsAfter;
        // Mesh whose description gives the expected faces, or null for the level itself. It is
        // needed when matched vertices take the base's positions, which then differ slightly from
        // the level's own.
        const KyDynLodTestMesh* described = nullptr;
    };
    KyDynLodTestMesh decimated;
    decimated.materials = {QStringLiteral("Skin"), QStringLiteral("Cloth")};
    // The indices differ from the base's although the positions agree: vertex 4 here is base
    // vertex 10, and vertex 5 is base vertex 7. Faces copied without renumbering would therefore
    // describe other positions.
    decimated.vertices = {KyVec3(0, 0, 0), KyVec3(2, 0, 0), KyVec3(3, 0, 0), KyVec3(0, 2, 0), KyVec3(2, 2, 0),
                          KyVec3(3, 1, 0)};
    // Described in the order triangle, quad, polygon, these are entries 0, 1 and 2, which is what
    // the kept lists refer to.
    decimated.faces = {{{0, 1, 4, 3}, 0, {}}, {{1, 2, 5}, 1, {}}, {{1, 5, 4, 3, 0}, 0, {}}};
    KyDynLodTestMesh moved = decimated;
    // 0.006 is beyond the tolerance of 0.005. The triangle and the five-cornered face both use
    // vertex 5 and are dropped whole, which leaves only the quad, entry 1.
    moved.vertices[5] = KyVec3(3.006f, 1, 0);
    KyDynLodTestMesh justInside = decimated;
    // Each axis is off by 0.004, yet the straight distance is about 0.0069. The match must
    // therefore test the axes one by one; a test on distance would lose this vertex.
    justInside.vertices[5] = KyVec3(3.004f, 0.996f, 0.004f);
    KyDynLodTestMesh newMaterial = decimated;
    newMaterial.materials = {QStringLiteral("Skin"), QStringLiteral("Metal")};
    const QStringList baseMaterials = {QStringLiteral("Skin"), QStringLiteral("Cloth")};
    const std::vector<Case> cases = {
        {"a decimated copy at the base's positions", decimated, {0, 1, 2}, 0, baseMaterials},
        {"a vertex moved by 0.006 on one axis", moved, {1}, 1, baseMaterials},
        {"a vertex within 0.005 on every axis", justInside, {0, 1, 2}, 0, baseMaterials, &decimated},
        {"a material name the base lacks", newMaterial, {0, 1, 2}, 0,
         {QStringLiteral("Skin"), QStringLiteral("Cloth"), QStringLiteral("Metal")}},
    };
    const KyDynLodTestMesh base = kyDynLodBase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The build adds its facet set to the shape it is given, so a shape shared between rows
        // would collect their levels.
        std::unique_ptr<KyPolyShape> poly(base.makeShape());
        std::unique_ptr<KyMRMShape> mrm(KyDynLodMeshBuilder::convertToMRMShape(poly.get()));
        // The unmatched message names the shape, so the name has to be set before the build.
        mrm->setObjectName(QStringLiteral("shelf"));
        std::unique_ptr<KyPolyShape> level(c.level.makeShape());
        {
            KyMessageCatcher messages;
            KyDynLodMeshBuilder::buildPropLevel(level.get(), mrm.get(), QStringLiteral("low"));
            const QStringList unmatched = messages.debugs().filter(QStringLiteral("Unmatched"));
            EXPECT_EQ(unmatched, c.unmatched > 0 ? QStringList{QStringLiteral("Unmatched verts for shelf: %1").arg(c.unmatched)}
                                                 : QStringList());
        }
        KyMRMMesh* mesh = mrm->getMRMMesh();
        ASSERT_EQ(mesh->getNumFacetSets(), 2);
        EXPECT_EQ(mesh->getFacetSetName(1), QStringLiteral("low"));
        // The build leaves the new set active. The descriptions, counts and UVs read below come
        // from the active set.
        EXPECT_EQ(mesh->getActiveFacetSetId(), 1);
        EXPECT_EQ(mesh->getNumVertices(), 12) << "levels share the base's vertices";
        std::unique_ptr<KyPolyShape> described(c.described ? c.described->makeShape() : nullptr);
        const KyPolyShape* from = described ? described.get() : level.get();
        const QStringList all = KyDynLodTestMesh::describe(from->getPolyMesh(), from);
        QStringList expected;
        for (const int i : c.kept)
            expected << all.at(i);
        EXPECT_EQ(KyDynLodTestMesh::describe(mesh, mrm.get()), expected);
        QStringList materials;
        for (int i = 0; i < mrm->getNumMaterials(); ++i)
            materials << mrm->getMaterial(i)->objectName();
        EXPECT_EQ(materials, c.materialsAfter);
        EXPECT_EQ(mesh->getUVs(), level->getPolyMesh()->getUVs()) << "the level's own UV list";
        // Without this switch the next comparison would describe the level again instead of the
        // base.
        mesh->setActiveFacetSet(0);
        EXPECT_EQ(KyDynLodTestMesh::describe(mesh, mrm.get()), KyDynLodTestMesh::describe(poly->getPolyMesh(), poly.get()))
            << "the base is untouched";
    }
}

TEST_F(KyDynLodMeshCase, OfTwoBaseVerticesWithinTheToleranceTheLowerIndexWins)
{
    KyDynLodTestMesh base;
    // The exact match for (1, 0, 0) comes last on purpose: a search for the nearest vertex would
    // answer 3, and the lowest index in reach is 1.
    base.vertices = {KyVec3(5, 5, 5), KyVec3(1.002f, 0, 0), KyVec3(0.999f, 0, 0), KyVec3(1, 0, 0)};
    KyDynLodTestMesh level;
    level.vertices = {KyVec3(1, 0, 0), KyVec3(1.0045f, 0, 0), KyVec3(0.9955f, 0, 0), KyVec3(5, 5, 5.0049f)};
    std::unique_ptr<KyPolyShape> b(base.makeShape());
    std::unique_ptr<KyPolyShape> l(level.makeShape());
    // One base index for each level vertex. 1.0045 is 0.0025 from vertex 1 and 0.0055 from vertex
    // 2, so it gets 1. 0.9955 is 0.0065 from vertex 1 but 0.0035 from vertex 2, so it gets 2. The
    // last is off by 0.0049 in z and still gets 0.
    const std::vector<int> expected = {1, 1, 2, 0};
    EXPECT_EQ(KyDynLodMeshBuilder::matchVertices(l->getPolyMesh(), b->getPolyMesh()), expected);
    EXPECT_EQ(KyDynLodMeshBuilder::matchVerticesLinear(l->getPolyMesh(), b->getPolyMesh()), expected);
}

// The linear search is the yardstick: it defines the right answer, and the grid must give the same
// index for each vertex, misses included.
TEST_F(KyDynLodMeshCase, OnRandomMeshesTheGridAgreesWithTheSearchInIndexOrder)
{
    std::mt19937 random(105);
    // At 0.02 all base vertices crowd into a cube 0.04 wide, so many lie in reach and the lowest
    // index has to be picked from several. At 2000 they are sparse, and neighbouring floats are
    // already about 0.0001 apart, which strains the rounding at the tolerance.
    for (const float spread : {0.02f, 0.2f, 5.0f, 2000.0f}) {
        SCOPED_TRACE(spread);
        std::uniform_real_distribution<float> coordinate(-spread, spread);
        // The jitter exceeds the tolerance, so an axis stays within 0.005 in two cases of three
        // and all three axes in about 8 of 27. Of the 1000 jittered vertices roughly 300 match
        // their source, well above the 150 asked for below.
        std::uniform_real_distribution<float> jitter(-0.0075f, 0.0075f);
        KyDynLodTestMesh base;
        for (int i = 0; i < 1500; ++i)
            base.vertices.push_back(KyVec3(coordinate(random), coordinate(random), coordinate(random)));
        KyDynLodTestMesh level;
        for (int i = 0; i < 1500; ++i) {
            const KyVec3& near = base.vertices[size_t(random() % base.vertices.size())];
            level.vertices.push_back(i % 3 == 0 ? KyVec3(coordinate(random), coordinate(random), coordinate(random))
                                                : KyVec3(near.x + jitter(random), near.y + jitter(random),
                                                         near.z + jitter(random)));
        }
        std::unique_ptr<KyPolyShape> b(base.makeShape());
        std::unique_ptr<KyPolyShape> l(level.makeShape());
        const std::vector<int> grid = KyDynLodMeshBuilder::matchVertices(l->getPolyMesh(), b->getPolyMesh());
        const std::vector<int> linear = KyDynLodMeshBuilder::matchVerticesLinear(l->getPolyMesh(), b->getPolyMesh());
        EXPECT_EQ(grid, linear);
        // A negative entry marks a level vertex without a match.
        const auto matched = std::count_if(linear.begin(), linear.end(), [](int j) { return j >= 0; });
        EXPECT_GT(matched, 150) << "the jitter leaves matches to compare";
        EXPECT_LT(matched, 1500) << "and misses";
    }
}

TEST_F(KyDynLodMeshCase, ABoneTakesOnlyTheFaceGroupOfItsName)
{
    const KyDynLodTestMesh base = kyDynLodBase();
    KyDynLodTestMesh level = base;
    for (auto& face : level.faces)
        face.group = QStringLiteral("lShin");
    // Faces 2 and 3 are the two triangles. Together they use vertices 2, 3, 6 and 7, hence the
    // four vertices expected of the extracted part.
    level.faces[2].group = QStringLiteral("rShin");
    level.faces[3].group = QStringLiteral("rShin");
    std::unique_ptr<KyPolyShape> poly(base.makeShape());
    std::unique_ptr<KyPolyShape> imported(level.makeShape());

    std::unique_ptr<KyPolyShape> part(KyDynLodMeshBuilder::extractFaceGroupShape(imported.get(), QStringLiteral("rShin")));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getLabel(), QStringLiteral("rShin"));
    EXPECT_EQ(part->getPolyMesh()->getNumVertices(), 4) << "only the group's vertices";
    EXPECT_EQ(part->getPolyMesh()->getUVs()->getNumValues(), 4) << "only the UVs its faces use";
    // Triangles come first in a description, so the first two entries are exactly the "rShin"
    // faces.
    QStringList expected = KyDynLodTestMesh::describe(imported->getPolyMesh(), imported.get()).mid(0, 2);
    EXPECT_EQ(KyDynLodTestMesh::describe(part->getPolyMesh(), part.get()), expected);
    // A group without faces gives null instead of an empty shape.
    EXPECT_EQ(KyDynLodMeshBuilder::extractFaceGroupShape(imported.get(), QStringLiteral("hip")), nullptr);

    // "hip" names no group, so its build must leave the base as the only facet set.
    for (const auto& [bone, sets] : std::vector<std::pair<QString, int>>{{QStringLiteral("rShin"), 2},
                                                                         {QStringLiteral("hip"), 1}}) {
        SCOPED_TRACE(bone.toStdString());
        std::unique_ptr<KyMRMShape> mrm(KyDynLodMeshBuilder::convertToMRMShape(poly.get()));
        KyDynLodMeshBuilder::buildBoneLevel(imported.get(), mrm.get(), bone, QStringLiteral("low"));
        EXPECT_EQ(mrm->getMRMMesh()->getNumFacetSets(), sets);
        if (sets == 2)
            EXPECT_EQ(KyDynLodTestMesh::describe(mrm->getMRMMesh(), mrm.get()), expected);
    }
}

TEST_F(KyDynLodMeshCase, MoreNewMaterialsThanAFaceCanNameGiveOneWarning)
{
    KyDynLodTestMesh base;
    KyDynLodTestMesh level;
    for (int i = 0; i < 260; ++i) {
        // Three vertices for each triangle, so triangle i owns 3 * i to 3 * i + 2 and shares none
        // with its neighbours.
        base.vertices.push_back(KyVec3(float(i), 0, 0));
        base.vertices.push_back(KyVec3(float(i), 1, 0));
        base.vertices.push_back(KyVec3(float(i), 0, 1));
    }
    level.vertices = base.vertices;
    // A new test mesh already holds a material. Without clearing it, "m0" would not have index 0.
    level.materials.clear();
    for (int i = 0; i < 260; ++i) {
        level.materials << QStringLiteral("m%1").arg(i);
        // The face index holds 8 bits; the faces name their materials below that.
        level.faces.push_back({{3 * i, 3 * i + 1, 3 * i + 2}, i % 256, {}});
    }
    base.faces = {{{0, 1, 2}, 0, {}}};
    std::unique_ptr<KyPolyShape> poly(base.makeShape());
    std::unique_ptr<KyMRMShape> mrm(KyDynLodMeshBuilder::convertToMRMShape(poly.get()));
    std::unique_ptr<KyPolyShape> imported(level.makeShape());
    KyMessageCatcher messages;
    KyDynLodMeshBuilder::buildPropLevel(imported.get(), mrm.get(), QStringLiteral("low"));
    // Several names are left over, but the warning must come once for the build and not once for
    // each name.
    EXPECT_EQ(messages.warnings().filter(QStringLiteral("Too many materials")).size(), 1)
        << messages.all().join(QLatin1Char('\n')).toStdString();
    // "Skin" takes index 0 and m0 to m254 take 1 to 255, the highest index that 8 bits can hold.
    EXPECT_EQ(mrm->getNumMaterials(), 256);
    const KyPolyMesh* mesh = mrm->getMRMMesh();
    for (int i = 0; i < mesh->getNumTris(); ++i)
        EXPECT_LT(int(mesh->getTri(i).material), 256);
    // With "Skin" first, m255 is the one name that no longer fits: only its face is left out.
    EXPECT_EQ(mesh->getNumTris(), 259);
}
