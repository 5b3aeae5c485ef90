// Welds between posed meshes: which border vertices pair, what a posed frame moves and which
// normal both sides get, when the pairs are found again, and the figure's weld order.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypolymeshtestaccess.h"
#include "kyshapetestobjects.h"

#include "base/kytsortedarray.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyweld.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyweld.h"
#include "shapes/kypolyweldmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

class KyWeldCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

// A row of quads along x between heights y and y + 1: every vertex is on its border, vertex i at
// the bottom and n + 1 + i at the top.
KyTSharedPointer<KyPolyMesh> kyWeldStrip(int n, float y, float dx = 0.0f)
{
    std::vector<KyVec3> points;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= n; ++i)
            points.emplace_back(float(i) + (row == 0 ? dx : 0.0f), y + float(row), 0.0f);
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back({i, i + 1, n + 2 + i, n + 1 + i});
    return kyTestPolyMesh(points, faces);
}

// A figure of two bones, each with a mesh of its own: the welded bone's mesh moves onto the
// target's.
struct KyWeldFigure
{
    KySkeleton skeleton;
    KyBone target;
    KyBone welded;
    KyPolyShape* targetShape = new KyPolyShape;
    KyPolyShape* weldedShape = new KyPolyShape;
    KyWeld weld{&welded, &target};

    KyWeldFigure(KyPolyMesh* weldedMesh, KyPolyMesh* targetMesh)
    {
        target.setObjectName(QStringLiteral("target"));
        welded.setObjectName(QStringLiteral("welded"));
        skeleton.addNodeChild(&target);
        target.addNodeChild(&welded);
        for (auto [bone, shape, mesh] : {std::tuple{&target, targetShape, targetMesh}, std::tuple{&welded, weldedShape, weldedMesh}}) {
            auto* object = new KyObject;
            shape->setPolyMesh(mesh);
            object->addShape(shape);
            bone->setObject(object);
        }
        skeleton.addWeld(&weld);
    }
    ~KyWeldFigure()
    {
        skeleton.removeWeld(&weld);
        target.removeNodeChild(&welded);
        skeleton.removeNodeChild(&target);
    }
    KyPolyMesh* cached(KyBone& bone) const { return qobject_cast<KyPolyMesh*>(bone.getObject()->getCachedGeom()); }
    // Both bones built, and a poly weld of its own between them applied once.
    std::unique_ptr<KyPolyWeld> weldOnce()
    {
        welded.update(false);
        target.update(false);
        auto poly = std::make_unique<KyPolyWeld>(&welded, &target);
        poly->apply();
        return poly;
    }
};

KyVec3 kyWeldPoint(const KyPolyMesh& mesh, int i)
{
    return mesh.getVertex(i);
}

KyVec3 kyWeldNormal(const KyPolyMesh& mesh, int i)
{
    const float* n = mesh.getNormalsPtr();
    return KyVec3(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
}

::testing::AssertionResult kyWeldNear(const KyVec3& got, const KyVec3& want, float tolerance = 1e-5f)
{
    if ((got - want).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << kyTestPoint(got).toStdString() << " instead of " << kyTestPoint(want).toStdString();
}

// The pairs as (welded, target).
std::vector<std::pair<int, int>> kyWeldPairs(const KyPolyWeldMap& map)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < map.count(); ++i)
        pairs.emplace_back(map[i].weldedVertex, map[i].targetVertex);
    return pairs;
}

// Three rows of three quads from height y, half a unit apart: the middle row lies off the border.
std::vector<std::vector<int>> kyWeldRowFaces()
{
    std::vector<std::vector<int>> faces;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i)
            faces.push_back({4 * row + i, 4 * row + i + 1, 4 * row + 5 + i, 4 * row + 4 + i});
    return faces;
}

KyTSharedPointer<KyPolyMesh> kyWeldRows(float y)
{
    std::vector<KyVec3> points;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= 3; ++i)
            points.emplace_back(float(i), y + 0.5f * float(row), 0.0f);
    return kyTestPolyMesh(points, kyWeldRowFaces());
}

// Bones a, b and c in a chain from heights 0, 1 and 2, each with the mesh make(height) gives.
struct KyWeldChain
{
    KySkeleton skeleton;
    KyBone a, b, c;

    template <class Make>
    explicit KyWeldChain(Make make)
    {
        KyBone* parent = nullptr;
        int row = 0;
        for (KyBone* bone : {&a, &b, &c}) {
            (parent ? static_cast<KyNode*>(parent) : &skeleton)->addNodeChild(bone);
            bone->setOrigin(KyVec3(0, float(row), 0));
            auto* object = new KyObject;
            auto* shape = new KyPolyShape;
            shape->setPolyMesh(make(float(row++)));
            object->addShape(shape);
            bone->setObject(object);
            parent = bone;
        }
    }
    ~KyWeldChain()
    {
        b.removeNodeChild(&c);
        a.removeNodeChild(&b);
        skeleton.removeNodeChild(&a);
    }
    static KyPolyMesh* mesh(KyBone& bone) { return qobject_cast<KyPolyMesh*>(bone.getObject()->getCachedGeom()); }
};

} // namespace

TEST_F(KyWeldCase, BorderVerticesCloserThanTheToleranceOnEveryAxisPair)
{
    struct Case
    {
        float dx;
        bool welded;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.00005f, true}, Case{-0.00005f, true}, Case{0.0001f, false},
                          Case{0.0002f, false}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.dx);
        // The welded strip's top row (vertices 4 to 7) meets the target strip's bottom row (0 to 3).
        KyTSharedPointer<KyPolyMesh> weldedMesh = kyWeldStrip(3, 0.0f);
        KyTSharedPointer<KyPolyMesh> targetMesh = kyWeldStrip(3, 1.0f, c.dx);
        KyPolyWeldMap map;
        map.generateWeldMap(weldedMesh, targetMesh);
        std::vector<std::pair<int, int>> want;
        if (c.welded)
            want = {{4, 0}, {5, 1}, {6, 2}, {7, 3}};
        EXPECT_EQ(kyWeldPairs(map), want);
    }
}

TEST_F(KyWeldCase, TargetVerticesOnOneSpotPairWithTheLowestWeldedVertexThere)
{
    // Welded vertices 1 and 3 share a spot, and so do target vertices 0 and 2.
    const KyTSharedPointer<KyPolyMesh> welded =
        kyTestPolyMesh({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 4, 3}});
    const KyTSharedPointer<KyPolyMesh> target =
        kyTestPolyMesh({{1, 1, 0}, {2, 2, 0}, {1, 1, 0}, {3, 3, 0}}, {{0, 1, 3}, {2, 3, 1}});
    KyPolyWeldMap map;
    map.generateWeldMap(welded, target);
    EXPECT_EQ(kyWeldPairs(map), (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}}));
    // The faces round each pair: the welded mesh's first, then the target's, as the scan finds
    // them.
    for (int i = 0; i < map.count(); ++i) {
        KyVertexWeld scanned(map[i].weldedVertex, map[i].targetVertex);
        KyPolyWeldMap::findFaces(scanned, welded, target);
        ASSERT_EQ(map[i].faces.count(), scanned.faces.count());
        for (int k = 0; k < scanned.faces.count(); ++k)
            EXPECT_EQ(map[i].faces.faces()[k], scanned.faces.faces()[k]);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(map[i].faces.getCount(KyWeldFaceList::Count(k)), scanned.faces.getCount(KyWeldFaceList::Count(k)));
    }
    EXPECT_EQ(map[0].faces.getCount(KyWeldFaceList::WeldedTris), 1);
    EXPECT_EQ(map[0].faces.getCount(KyWeldFaceList::TargetTris), 1);
    EXPECT_EQ(map[0].faces.faces()[0], 0);
    EXPECT_EQ(map[0].faces.faces()[1], 0);
    EXPECT_EQ(map[1].faces.faces()[1], 1);
}

TEST_F(KyWeldCase, FaceListsGrowAndCopyWhole)
{
    KyWeldFaceList list;
    EXPECT_EQ(list.capacity(), 0);
    for (int i = 0; i < 17; ++i)
        list.append(i * 3);
    EXPECT_EQ(list.capacity(), 32);
    list.addToCount(KyWeldFaceList::TargetPolys, 2);
    KyWeldFaceList copy(list);
    list.clear();
    ASSERT_EQ(copy.count(), 17);
    EXPECT_EQ(copy.faces()[16], 48);
    EXPECT_EQ(copy.getCount(KyWeldFaceList::TargetPolys), 2);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.getCount(KyWeldFaceList::TargetPolys), 0);
    copy = list;
    EXPECT_EQ(copy.count(), 0);
}

TEST_F(KyWeldCase, APosedWeldClosesTheSeamAndSharesOneNormal)
{
    KyWeldFigure figure(kyWeldStrip(4, 0.0f), kyWeldStrip(4, 1.0f));
    figure.welded.setOrigin(KyVec3(0, 1, 0));
    figure.welded.getZRotControl()->setValue(30.0f);
    figure.target.getXRotControl()->setValue(-20.0f);
    figure.skeleton.update(false);
    KyPolyMesh* welded = figure.cached(figure.welded);
    KyPolyMesh* target = figure.cached(figure.target);
    ASSERT_TRUE(welded && target);
    ASSERT_NE(figure.weld.getPolyWeld(), nullptr);
    ASSERT_EQ(figure.weld.getPolyWeld()->getWeldMap().count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kyWeldNear(kyWeldPoint(*welded, 5 + i), kyWeldPoint(*target, i), 0.0f));
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*welded, 5 + i), kyWeldNormal(*target, i), 0.0f));
        EXPECT_NEAR(kyWeldNormal(*target, i).length(), 1.0f, 1e-5f);
    }
    // The turn moved the welded strip off its rest place: the weld did the closing.
    EXPECT_GT((kyWeldPoint(*welded, 4) - KyVec3(4, 0, 0)).length(), 0.5f);
}

TEST_F(KyWeldCase, TheWeldNormalIsTheAngleWeightedSumOverBothMeshes)
{
    // Vertex (1, 0, 0) is the second corner of both triangles: the welded one turns 45 degrees
    // there about (0, 0, 1), the target one 90 degrees about (0, 1, 0). A degenerate triangle
    // round the pair adds nothing.
    const KyTSharedPointer<KyPolyMesh> welded =
        kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {1.5f, 0, 0}}, {{0, 1, 2}, {1, 3, 4}});
    const KyTSharedPointer<KyPolyMesh> target = kyTestPolyMesh({{2, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{0, 1, 2}});
    KyWeldFigure figure(welded, target);
    const std::unique_ptr<KyPolyWeld> weld = figure.weldOnce();
    ASSERT_EQ(kyWeldPairs(weld->getWeldMap()), (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_EQ(weld->getWeldMap()[0].faces.getCount(KyWeldFaceList::WeldedTris), 2);
    const KyVec3 want = KyVec3(0, 2, 1) / std::sqrt(5.0f);
    EXPECT_TRUE(kyWeldNear(kyWeldNormal(*figure.cached(figure.target), 1), want));
    EXPECT_TRUE(kyWeldNear(kyWeldNormal(*figure.cached(figure.welded), 1), want));
    // Elsewhere each mesh keeps its own normals.
    EXPECT_TRUE(kyWeldNear(kyWeldNormal(*figure.cached(figure.welded), 0), KyVec3(0, 0, 1)));
}

TEST_F(KyWeldCase, EachFaceWeighsByItsAngleFromNearlyNoneToNearlyAStraightLine)
{
    // The pair vertex is the second corner of one triangle on each side: the welded one turns by
    // theta about z, the target one by phi about x, so the weld normal is (phi, 0, theta) made
    // unit length, the angles taken from the points as atan2 of the cross and dot products.
    struct Case
    {
        double theta, phi; // degrees
    };
    const Case cases[] = {{1e-5, 45}, {0.01, 60}, {1, 89}, {30, 90}, {89.99, 90.01}, {90, 120},
                          {120, 3}, {179, 0.5}, {179.99, 100}, {0, 45}, {180, 45}, {0.001, 179.999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.theta << " and " << c.phi << " degrees");
        const double t = c.theta * M_PI / 180.0, f = c.phi * M_PI / 180.0;
        const KyVec3 p0(float(std::cos(t)), float(std::sin(t)), 0.0f);
        // Of other lengths than the welded triangle's edges, so that only the pair vertex meets.
        const KyVec3 q0(0.0f, float(3.0 * std::cos(f)), float(3.0 * std::sin(f)));
        const KyTSharedPointer<KyPolyMesh> welded = kyTestPolyMesh({p0, {0, 0, 0}, {1, 0, 0}}, {{0, 1, 2}});
        const KyTSharedPointer<KyPolyMesh> target = kyTestPolyMesh({q0, {0, 0, 0}, {0, 2, 0}}, {{0, 1, 2}});
        KyWeldFigure figure(welded, target);
        ASSERT_EQ(kyWeldPairs(figure.weldOnce()->getWeldMap()), (std::vector<std::pair<int, int>>{{1, 1}}));
        // The reference angle of a face, in double precision from its float points.
        const auto angle = [](const KyVec3& a, const KyVec3& b) {
            const double cx = double(a.y) * b.z - double(a.z) * b.y, cy = double(a.z) * b.x - double(a.x) * b.z,
                         cz = double(a.x) * b.y - double(a.y) * b.x;
            const double sine = std::sqrt(cx * cx + cy * cy + cz * cz);
            return sine == 0.0 ? 0.0 : std::atan2(sine, double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z);
        };
        const double wx = angle(KyVec3(0, 2, 0), q0), wz = angle(KyVec3(1, 0, 0), p0);
        const double length = std::hypot(wx, wz);
        const KyVec3 want = length == 0.0 ? KyVec3(0, 1, 0) : KyVec3(float(wx / length), 0.0f, float(wz / length));
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*figure.cached(figure.target), 1), want, 1e-6f));
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*figure.cached(figure.welded), 1), want, 1e-6f));
    }
}

TEST_F(KyWeldCase, TheWeldRunsOnceABuildAndFindsItsPairsAgainAfterATopologyChange)
{
    KyTSharedPointer<KyPolyMesh> targetMesh = kyWeldStrip(3, 1.0f);
    KyWeldFigure figure(kyWeldStrip(3, 0.0f), targetMesh);
    const auto rebuild = [&] {
        figure.welded.getYPosControl()->setValue(float(figure.welded.getYPosControl()->getValue()) + 0.5f);
        figure.target.getXPosControl()->setValue(float(figure.target.getXPosControl()->getValue()) + 0.25f);
        figure.skeleton.update(false);
    };
    rebuild();
    KyPolyMesh* welded = figure.cached(figure.welded);
    KyPolyMesh* target = figure.cached(figure.target);
    ASSERT_TRUE(welded && target);
    EXPECT_TRUE(kyWeldNear(kyWeldPoint(*welded, 4), kyWeldPoint(*target, 0), 0.0f));

    // Both meshes' buffers are told of new points and normals, not of new UVs.
    KyUpdateVBOData& flags = KyPolyMeshTestAccess::update(*welded);
    KyUpdateVBOData& targetFlags = KyPolyMeshTestAccess::update(*target);
    ASSERT_NE(&flags, &targetFlags);
    rebuild();
    welded = figure.cached(figure.welded);
    target = figure.cached(figure.target);
    KyPolyMeshTestAccess::update(*welded).flags = 0;
    KyPolyMeshTestAccess::update(*target).flags = 0;
    figure.weld.getPolyWeld()->apply();
    EXPECT_EQ(KyPolyMeshTestAccess::update(*welded).flags, 0) << "nothing was built again";
    welded->getVerticesPtr()[4] = KyPnt3(9, 9, 9);
    figure.welded.getObject()->invalidateCache();
    figure.welded.update(false);
    welded = figure.cached(figure.welded);
    KyPolyMeshTestAccess::update(*welded).flags = 0;
    KyPolyMeshTestAccess::update(*target).flags = 0;
    figure.weld.getPolyWeld()->apply();
    for (KyPolyMesh* mesh : {welded, target}) {
        const KyUpdateVBOData& told = KyPolyMeshTestAccess::update(*mesh);
        EXPECT_TRUE(told.has(KyUpdateVBOData::VertexBuffer));
        EXPECT_TRUE(told.has(KyUpdateVBOData::NormalBuffer));
        EXPECT_FALSE(told.has(KyUpdateVBOData::UVBuffer));
    }

    // A second apply without a build changes nothing, even where the mesh was changed meanwhile.
    welded->getVerticesPtr()[4] = KyPnt3(9, 9, 9);
    figure.weld.getPolyWeld()->apply();
    EXPECT_EQ(kyWeldPoint(*welded, 4), KyVec3(9, 9, 9));

    // Points moved in the target's own mesh keep the pairs until its topology is said to change.
    for (int i = 0; i < 4; ++i)
        targetMesh->getVerticesPtr()[i].x += 0.5f;
    rebuild();
    EXPECT_EQ(figure.weld.getPolyWeld()->getWeldMap().count(), 4);
    emit targetMesh->topologyChanged();
    rebuild();
    EXPECT_EQ(figure.weld.getPolyWeld()->getWeldMap().count(), 0);
}

TEST_F(KyWeldCase, PairsOutsideAMeshThatShrankAreSkipped)
{
    // The welded object's stack drops the last vertices of its working copy: the pairs of those
    // are left alone, and the others still close.
    class KyTrim : public KyTestModifier
    {
    public:
        KyTrim() : KyTestModifier(QStringLiteral("trim")) {}
        unsigned int apply(KyVertexMesh& mesh, KyNode&) override
        {
            KyTSortedArray<int> gone(16);
            for (int i = keep; i < mesh.getNumVertices(); ++i)
                gone.add(i);
            mesh.removeVertices(gone);
            return 0;
        }
        int keep = 6;
    };
    KyWeldFigure figure(kyWeldStrip(3, 0.0f), kyWeldStrip(3, 1.0f));
    figure.welded.getObject()->addModifier(new KyTrim);
    figure.welded.getXPosControl()->setValue(0.3f);
    figure.skeleton.update(false);
    KyPolyMesh* welded = figure.cached(figure.welded);
    KyPolyMesh* target = figure.cached(figure.target);
    ASSERT_TRUE(welded && target);
    ASSERT_EQ(welded->getNumVertices(), 6);
    ASSERT_EQ(figure.weld.getPolyWeld()->getWeldMap().count(), 4);
    EXPECT_TRUE(kyWeldNear(kyWeldPoint(*welded, 4), kyWeldPoint(*target, 0), 0.0f));
    EXPECT_TRUE(kyWeldNear(kyWeldPoint(*welded, 5), kyWeldPoint(*target, 1), 0.0f));
}

TEST_F(KyWeldCase, AMeshWeldedAtBothEndsKeepsBothSeamsNormals)
{
    // b is welded onto a below it, and c onto b: b is the welded mesh of one weld and the target
    // of the next.
    KyWeldChain chain([](float y) { return kyWeldStrip(3, y); });
    int row = 0;
    for (KyBone* bone : {&chain.a, &chain.b, &chain.c})
        bone->getZRotControl()->setValue(10.0f * float(++row));
    KyWeld lower(&chain.b, &chain.a);
    KyWeld upper(&chain.c, &chain.b);
    chain.skeleton.addWeld(&lower);
    chain.skeleton.addWeld(&upper);
    chain.skeleton.update(false);
    const auto mesh = &KyWeldChain::mesh;
    KyBone &a = chain.a, &b = chain.b, &c = chain.c;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*mesh(b), i), kyWeldNormal(*mesh(a), 4 + i), 0.0f)) << "lower seam";
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*mesh(c), i), kyWeldNormal(*mesh(b), 4 + i), 0.0f)) << "upper seam";
        EXPECT_TRUE(kyWeldNear(kyWeldPoint(*mesh(b), i), kyWeldPoint(*mesh(a), 4 + i), 0.0f));
    }
    chain.skeleton.removeWeld(&lower);
    chain.skeleton.removeWeld(&upper);
}

TEST_F(KyWeldCase, AMeshMovedByALaterWeldMakesItsOtherNormalsFromItsFinalPoints)
{
    // Three meshes of three rows, b between a below and c above. The first weld holds c onto b
    // and the second moves b's bottom row onto a's top row, so b's middle row is shaded from its
    // faces as they lie after both welds; its normals are made once, when read.
    KyWeldChain chain(kyWeldRows);
    KyBone &a = chain.a, &b = chain.b, &c = chain.c;
    // b moves off a along z: its bottom row leaves a's top row until the weld brings it back.
    b.getZPosControl()->setValue(0.4f);
    KyWeld upper(&c, &b);
    KyWeld lower(&b, &a);
    chain.skeleton.addWeld(&upper);
    chain.skeleton.addWeld(&lower);
    chain.skeleton.update(false);
    const auto mesh = &KyWeldChain::mesh;
    ASSERT_TRUE(mesh(a) && mesh(b) && mesh(c));
    EXPECT_FALSE(KyPolyMeshTestAccess::normalsMade(*mesh(b))) << "the welds leave the other normals to the first read";
    // The same points and faces in a mesh of their own give the normals b must have off its seams.
    std::vector<KyVec3> points;
    for (int i = 0; i < mesh(b)->getNumVertices(); ++i)
        points.push_back(kyWeldPoint(*mesh(b), i));
    const KyTSharedPointer<KyPolyMesh> fresh = kyTestPolyMesh(points, kyWeldRowFaces());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kyWeldNear(kyWeldPoint(*mesh(b), i), kyWeldPoint(*mesh(a), 8 + i), 0.0f));
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*mesh(b), 4 + i), kyWeldNormal(*fresh, 4 + i), 1e-6f)) << "middle row";
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*mesh(b), i), kyWeldNormal(*mesh(a), 8 + i), 0.0f)) << "lower seam";
        EXPECT_TRUE(kyWeldNear(kyWeldNormal(*mesh(c), i), kyWeldNormal(*mesh(b), 8 + i), 0.0f)) << "upper seam";
    }
    EXPECT_TRUE(KyPolyMeshTestAccess::normalsMade(*mesh(b)));
    // Points moved after the welds drop the seams' normals with the rest.
    KyPolyMesh* moved = mesh(b);
    moved->getVerticesPtr()[0].z += 1.0f;
    moved->invalidateVBOs(true, true, false);
    EXPECT_FALSE(kyWeldNear(kyWeldNormal(*moved, 0), kyWeldNormal(*mesh(a), 8), 1e-3f));
    chain.skeleton.removeWeld(&upper);
    chain.skeleton.removeWeld(&lower);
}

TEST_F(KyWeldCase, TheSkeletonUpdatesItsWeldsInListOrder)
{
    // Three bones each log the build of their mesh; the first weld brings up a then b, the second
    // c then a (built already).
    QStringList log;
    KySkeleton skeleton;
    KyBone a, b, c;
    for (auto [bone, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
        bone->setObjectName(QString::fromLatin1(name));
        skeleton.addNodeChild(bone);
        auto* object = new KyObject;
        auto* shape = new KyPolyShape;
        shape->setPolyMesh(kyWeldStrip(1, 0.0f));
        object->addShape(shape);
        object->addModifier(new KyTestModifier(QString::fromLatin1(name), &log));
        bone->setObject(object);
    }
    KyWeld first(&a, &b);
    KyWeld second(&c, &a);
    KyWeld idle(&c, nullptr);
    skeleton.addWeld(&first);
    skeleton.addWeld(&idle);
    skeleton.addWeld(&second);
    skeleton.update(false);
    QStringList names;
    for (const QString& line : log)
        names << line.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(idle.getPolyWeld(), nullptr) << "a weld without both bones stays idle";
    for (KyWeld* weld : {&first, &idle, &second})
        skeleton.removeWeld(weld);
    for (KyBone* bone : {&a, &b, &c})
        skeleton.removeNodeChild(bone);
}

TEST_F(KyWeldCase, AWeldWithoutNodesWarns)
{
    KyPolyWeld weld(nullptr, nullptr);
    KyMessageCatcher catcher;
    weld.apply();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL node pointer in KyPolyWeld::apply()")));
}
