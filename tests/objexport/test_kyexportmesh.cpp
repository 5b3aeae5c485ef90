// The preparation of one scene node for a flat-mesh writer: figures merged bone by bone with
// their offsets, welds, group ranges and one material list; single nodes; subdivision props; and
// the copy that drops unreferenced vertices.
#include "kyapptestcore.h"
#include "kyexportmesh.h"
#include "kyobjexporttestsupport.h"
#include "kypolymeshmapper.h"
#include "kytesthome.h"

#include "base/kytsharedpointer.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "render/kymaterial.h"
#include "rigging/kyweld.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyweld.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdprop.h"
#include "shapes/kyshape.h"
#include "shapes/kysubdshape.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace KyObjExportTest;

namespace {

class KyExportMeshCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // Returns a new record that the caller must give back with release(), after its last use of
    // the merged mesh or shape.
    KyExportMesh* prepare(KySkeleton* skeleton, bool ignoreInvisible = true, bool weld = true)
    {
        auto* record = new KyExportMesh;
        record->prepareFigure(skeleton, ignoreInvisible, weld, -1, -1);
        return record;
    }

    // The cast gives null when the record holds no geometry or geometry of another kind, so tests
    // check the result before they read from it.
    static KyPolyMesh* merged(const KyExportMesh* record)
    {
        return qobject_cast<KyPolyMesh*>(record->getGeometry());
    }

    // As a member of the fixture the core outlives the skeletons that a test body holds in local
    // pointers.
    KyAppTestCore core;
};

// The vertices that some face of the mesh refers to.
std::set<int> kyReferenced(const KyPolyMesh* mesh)
{
    // Faces are stored apart by corner count, so all three stores are walked. The set counts a
    // vertex shared by several faces once, and its size can be compared with getNumVertices() to
    // find vertices that no face uses.
    std::set<int> used;
    for (int i = 0; i < mesh->getNumTris(); ++i)
        for (const KyHalfEdge& e : mesh->getTri(i).edges)
            used.insert(e.vertIdx);
    for (int i = 0; i < mesh->getNumQuads(); ++i)
        for (const KyHalfEdge& e : mesh->getQuad(i).edges)
            used.insert(e.vertIdx);
    for (int i = 0; i < mesh->getNumPolys(); ++i) {
        const KyPolygon p = mesh->getPoly(i);
        for (int c = 0; c < p.numEdges; ++c)
            used.insert(p.edges[c].vertIdx);
    }
    return used;
}

// Two quads side by side (8 vertices), two triangles (6 vertices), one quad (4 vertices).
KyPolyMesh* kyEightVertices()
{
    return mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}},
                {{{0, 1, 2, 3}, 0}, {{4, 5, 6, 7}, 0}});
}

KyPolyMesh* kySixVertices()
{
    return mesh({{0, 2, 0}, {1, 2, 0}, {0, 3, 0}, {2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, {{{0, 1, 2}, 0}, {{3, 4, 5}, 0}});
}

} // namespace

TEST_F(KyExportMeshCase, BonesAreMergedInOrderWithTheirOffsetsAndGroups)
{
    auto skeleton = std::make_unique<KySkeleton>();
    KyBone* a = addBone(skeleton.get(), nullptr, QStringLiteral("a"));
    KyBone* b = addBone(skeleton.get(), a, QStringLiteral("b"));
    KyBone* c = addBone(skeleton.get(), b, QStringLiteral("c"));
    giveShape(a, kyEightVertices(), {material(QStringLiteral("skin"))});
    giveShape(b, kySixVertices(), {material(QStringLiteral("shirt"))});
    giveShape(c, quad(5, 5), {material(QStringLiteral("hair"))});

    KyExportMesh* record = prepare(skeleton.get());
    EXPECT_EQ(record->getKind(), 1);
    // Each offset is the sum of the vertex counts before it: a has 8 and b has 6, so b starts at
    // 8, c at 8 + 6 = 14, and c's 4 vertices bring the total to 18. The skeleton itself is not
    // among the merged bones and gives -1.
    EXPECT_EQ(record->getVertexOffset(a), 0);
    EXPECT_EQ(record->getVertexOffset(b), 8);
    EXPECT_EQ(record->getVertexOffset(c), 14);
    EXPECT_EQ(record->getVertexOffset(skeleton.get()), -1);
    KyPolyMesh* m = merged(record);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getNumVertices(), 18);
    EXPECT_EQ(m->getUVs()->getNumValues(), 18);
    EXPECT_EQ(m->getNumQuads(), 3);
    EXPECT_EQ(m->getNumTris(), 2);
    EXPECT_EQ(record->getNumGroups(), 3);
    // The quads of a, then c's quad; the triangles are b's. b adds no quad, so it never names one.
    const KyGroupMap* groups = record->getGroupMap();
    EXPECT_EQ(groups->getQuadGroup(0), QStringLiteral("a"));
    EXPECT_EQ(groups->getQuadGroup(1), QStringLiteral("a"));
    EXPECT_EQ(groups->getQuadGroup(2), QStringLiteral("c"));
    EXPECT_EQ(groups->getTriGroup(0), QStringLiteral("b"));
    EXPECT_EQ(groups->getTriGroup(1), QStringLiteral("b"));
    // b's corners and UVs are moved past a's; c's past both.
    EXPECT_EQ(m->getTri(1).edges[0].vertIdx, 11);
    // The second triangle of b starts at b's own vertex 3, which becomes 3 + 8 = 11 for the vertex
    // and the UV alike. In the same way corner 3 of c's quad becomes 3 + 14 = 17.
    EXPECT_EQ(m->getTri(1).edges[0].uvwIdx, 11);
    EXPECT_EQ(m->getQuad(2).edges[3].vertIdx, 17);
    // UV value 17 is the fourth corner of quad(5, 5), the point (5, 6), and mesh() takes u and v
    // from x and y.
    const float* uv = m->getUVs()->getPnt2Value(17);
    EXPECT_FLOAT_EQ(uv[0], 5.0f);
    EXPECT_FLOAT_EQ(uv[1], 6.0f);
    EXPECT_EQ(m->getVertex(14), KyVec3(5, 5, 0));
    // One material per bone, in the order of first use, and every face on its own.
    ASSERT_EQ(record->getShape()->getNumMaterials(), 3);
    EXPECT_EQ(record->getShape()->getMaterial(1)->getName(), QStringLiteral("shirt"));
    // Within its own bone each of these faces has material 0; the merged index is the place of the
    // bone's material in the common list.
    EXPECT_EQ(m->getQuad(2).material, 2);
    EXPECT_EQ(m->getTri(0).material, 1);
    record->release();
}

TEST_F(KyExportMeshCase, AWeldedBoneUsesItsParentsVerticesAndKeepsItsCopiesUnreferenced)
{
    for (bool weld : {true, false}) {
        SCOPED_TRACE(weld);
        auto skeleton = std::make_unique<KySkeleton>();
        KyBone* parent = addBone(skeleton.get(), nullptr, QStringLiteral("parent"));
        KyBone* child = addBone(skeleton.get(), parent, QStringLiteral("child"));
        giveShape(parent, quad(0, 0), {material(QStringLiteral("skin"))});
        giveShape(child, quad(0, 1), {material(QStringLiteral("skin"))});
        // The child comes first: it is the bone whose seam corners are redirected, and the parent
        // supplies the vertices they are redirected to.
        skeleton->addWeld(new KyWeld(child, parent));

        KyExportMesh* record = prepare(skeleton.get(), true, weld);
        KyPolyMesh* m = merged(record);
        ASSERT_NE(m, nullptr);
        // Welding changes the indices in the faces and does not shrink the vertex list. The
        // child's copies 4 and 5 remain, so the count is 8 with and without the weld.
        EXPECT_EQ(m->getNumVertices(), 8);
        const KyQuad q = m->getQuad(1);
        if (weld) {
            // The child's (0, 1) and (1, 1) are the parent's vertices 3 and 2.
            EXPECT_EQ(q.edges[0].vertIdx, 3);
            EXPECT_EQ(q.edges[1].vertIdx, 2);
            // Corners 2 and 3 of the child lie off the seam, so they just move past the parent's
            // four vertices: 2 + 4 = 6 and 3 + 4 = 7.
            EXPECT_EQ(q.edges[2].vertIdx, 6);
            EXPECT_EQ(q.edges[3].vertIdx, 7);
            EXPECT_EQ(kyReferenced(m), (std::set<int>{0, 1, 2, 3, 6, 7}));
        } else {
            EXPECT_EQ(q.edges[0].vertIdx, 4);
            EXPECT_EQ(kyReferenced(m).size(), 8u);
        }
        // UVs are never welded.
        EXPECT_EQ(q.edges[0].uvwIdx, 4);

        // The copy drops the welded copies; the merged mesh itself stays whole.
        auto mapper = KyTSharedPointer<KyPolyMeshMapper>(new KyPolyMeshMapper(*m));
        // This compacts the mapper's own copy. The checks on m afterwards make sure that the
        // source mesh keeps its 8 vertices and its old indices.
        mapper->removeUnreferencedVertices();
        EXPECT_EQ(mapper->getNumVertices(), weld ? 6 : 8);
        EXPECT_EQ(m->getNumVertices(), 8);
        EXPECT_EQ(m->getQuad(1).edges[2].vertIdx, weld ? 6 : 6);
        if (weld) {
            // With vertices 4 and 5 gone, 6 and 7 close up to 4 and 5, so the child's corner at
            // (1, 2, 0) is now vertex 4.
            EXPECT_EQ(mapper->getQuad(1).edges[2].vertIdx, 4);
            EXPECT_EQ(mapper->getVertex(4), KyVec3(1, 2, 0));
        }
        record->release();
    }
}

// Every quad of a bone lands in the merged mesh as the edit calls put a face: in its order, with
// the merged index of its material, its corners moved past the earlier bones or onto the weld's
// target, its UV indices moved past the earlier ones, and each normal index its vertex's.
TEST_F(KyExportMeshCase, QuadsKeepTheirOrderMaterialsAndCornersInTheMergedMesh)
{
    auto skeleton = std::make_unique<KySkeleton>();
    KyBone* parent = addBone(skeleton.get(), nullptr, QStringLiteral("parent"));
    KyBone* child = addBone(skeleton.get(), parent, QStringLiteral("child"));
    // Both bones get this same material object, but at different places: 0 in the parent's list
    // and 1 in the child's. The merge therefore has to translate the child's indices and cannot
    // just add an offset.
    KyMaterial* skin = material(QStringLiteral("skin"));
    giveShape(parent, quad(0, 0), {skin});
    // Three quads in a row on the parent's top edge, of the child's materials 1, 0, 1.
    giveShape(child,
              mesh({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}},
                   {{{0, 1, 5, 4}, 1}, {{1, 2, 6, 5}, 0}, {{2, 3, 7, 6}, 1}}),
              {material(QStringLiteral("shirt")), skin});
    skeleton->addWeld(new KyWeld(child, parent));

    KyExportMesh* record = prepare(skeleton.get());
    KyPolyMesh* m = merged(record);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getNumQuads(), 4);
    ASSERT_EQ(record->getShape()->getNumMaterials(), 2);
    EXPECT_EQ(record->getShape()->getMaterial(0), skin);
    struct Expected
    {
        int material;
        int verts[4];
        int uvs[4];
    };
    // The child's vertices 0 and 1 are welded to 3 and 2, and its others move up by 4. Its first
    // quad 0, 1, 5, 4 becomes 3, 2, 9, 8, while its UVs, which are not welded, become 4, 5, 9, 8.
    // The merged list is skin, shirt, so the child's material 1 turns into 0 and its 0 into 1.
    const Expected expected[] = {
        {0, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {0, {3, 2, 9, 8}, {4, 5, 9, 8}},
        {1, {2, 6, 10, 9}, {5, 6, 10, 9}},
        {0, {6, 7, 11, 10}, {6, 7, 11, 10}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const KyQuad q = m->getQuad(i);
        EXPECT_EQ(q.material, expected[i].material);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(q.edges[c].vertIdx, expected[i].verts[c]);
            EXPECT_EQ(q.edges[c].uvwIdx, expected[i].uvs[c]);
            // The normal index follows the vertex and not the UV: at the seam corner of the
            // child's first quad it is 3, although the UV index there is 4.
            EXPECT_EQ(q.edges[c].normIdx, expected[i].verts[c]);
        }
    }
    // The material groups the closed edit builds list the quads by their merged material.
    ASSERT_EQ(m->getNumMaterialGroups(), 2);
    // Skin has the parent's quad and two of the child's, shirt the one in the middle.
    EXPECT_EQ(m->getMaterialGroup(0)->getNumFaces(), 3);
    EXPECT_EQ(m->getMaterialGroup(1)->getNumFaces(), 1);
    record->release();
}

// A figure that has been drawn has its welds' pairs: the export takes them while neither mesh's
// faces changed, and pairs the seam anew once they did.
TEST_F(KyExportMeshCase, AFigureThatClosedItsSeamsGivesItsPairsUntilAMeshChanges)
{
    auto skeleton = std::make_unique<KySkeleton>();
    KyBone* parent = addBone(skeleton.get(), nullptr, QStringLiteral("parent"));
    KyBone* child = addBone(skeleton.get(), parent, QStringLiteral("child"));
    giveShape(parent, quad(0, 0), {material(QStringLiteral("skin"))});
    KyPolyMesh* childMesh = quad(0, 1);
    giveShape(child, childMesh, {material(QStringLiteral("skin"))});
    auto* weld = new KyWeld(child, parent);
    skeleton->addWeld(weld);
    // This update is what pairs the seam. The two assertions after it guard the premise of the
    // test: without existing pairs the export below would not be taking them from the weld.
    skeleton->update(false);
    ASSERT_NE(weld->getPolyWeld(), nullptr);
    // Two pairs, one for each end of the shared edge from (0, 1) to (1, 1).
    ASSERT_EQ(weld->getPolyWeld()->getWeldMap().count(), 2);

    KyExportMesh* record = prepare(skeleton.get());
    KyQuad q = merged(record)->getQuad(1);
    EXPECT_EQ(q.edges[0].vertIdx, 3);
    EXPECT_EQ(q.edges[1].vertIdx, 2);
    record->release();

    // The child moves off the parent's edge, and a face joins it: nothing pairs any more.
    KyPnt3* points = childMesh->getVerticesPtr();
    // The points are written in place, which moves the child's lower edge from y = 1 to y = 6,
    // away from the parent's upper edge at y = 1.
    for (int i = 0; i < childMesh->getNumVertices(); ++i)
        points[i].y += 5.0f;
    // The new triangle joins the faces already there: the child's quad is still found as quad 1 of
    // the merged mesh below. Adding a face matters because moved points alone do not change the
    // mesh's faces.
    childMesh->beginEdit(false);
    childMesh->startFace();
    for (int c = 0; c < 3; ++c)
        childMesh->addFaceEdge(c, c);
    childMesh->finishFace();
    childMesh->finishEdit();
    // The child's posed geometry has to be built again before the export, so that the moved points
    // are the ones compared. The skeleton is not updated, which leaves the weld with its old
    // pairs.
    rebuild(child);
    record = prepare(skeleton.get());
    q = merged(record)->getQuad(1);
    // Unwelded corners 0 and 1 are simply moved past the parent's four vertices, to 4 and 5; the
    // old pairs would have given 3 and 2.
    EXPECT_EQ(q.edges[0].vertIdx, 4);
    EXPECT_EQ(q.edges[1].vertIdx, 5);
    record->release();
}

TEST_F(KyExportMeshCase, AnInvisibleBoneIsLeftOutAndABoneWeldedToItIsNotWelded)
{
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(ignore);
        auto skeleton = std::make_unique<KySkeleton>();
        KyBone* a = addBone(skeleton.get(), nullptr, QStringLiteral("a"));
        KyBone* b = addBone(skeleton.get(), a, QStringLiteral("b"));
        KyBone* c = addBone(skeleton.get(), b, QStringLiteral("c"));
        // This bone lies away from the other two. It comes first in the order, so the offsets
        // after it show whether b was counted.
        giveShape(a, quad(5, 5), {material(QStringLiteral("skin"))});
        giveShape(b, quad(0, 0), {material(QStringLiteral("skin"))});
        giveShape(c, quad(0, 1), {material(QStringLiteral("skin"))});
        skeleton->addWeld(new KyWeld(c, b));
        // Hiding b does not hide its child c, which is still exported in both cases.
        b->setVisible(false);

        KyExportMesh* record = prepare(skeleton.get(), ignore);
        KyPolyMesh* m = merged(record);
        ASSERT_NE(m, nullptr);
        if (ignore) {
            EXPECT_EQ(record->getVertexOffset(b), -1);
            // With b left out, c follows straight after a's four vertices. Its weld target is not
            // in the merged mesh, so its corners keep their own vertices and all 8 are in use.
            EXPECT_EQ(record->getVertexOffset(c), 4);
            EXPECT_EQ(record->getNumGroups(), 2);
            EXPECT_EQ(record->getGroupMap()->getQuadGroup(1), QStringLiteral("c"));
            EXPECT_EQ(m->getNumVertices(), 8);
            EXPECT_EQ(kyReferenced(m).size(), 8u);
        } else {
            EXPECT_EQ(record->getVertexOffset(b), 4);
            EXPECT_EQ(record->getNumGroups(), 3);
            // With b included, a holds vertices 0 to 3, b 4 to 7 and c 8 to 11. Corner 0 of c is
            // welded to b's corner 3, which is 4 + 3 = 7 in the merged mesh.
            EXPECT_EQ(m->getQuad(2).edges[0].vertIdx, 4 + 3);
        }
        record->release();
    }
}

TEST_F(KyExportMeshCase, AMaterialOfTwoBonesStandsOnceInTheMergedList)
{
    auto skeleton = std::make_unique<KySkeleton>();
    KyMaterial* skin = material(QStringLiteral("skin"));
    KyBone* a = addBone(skeleton.get(), nullptr, QStringLiteral("a"));
    KyBone* b = addBone(skeleton.get(), a, QStringLiteral("b"));
    giveShape(a, quad(0, 0), {skin});
    // The first triangle uses the second entry of the bone's list, so the test also covers a bone
    // whose faces do not start with its material 0.
    giveShape(b, mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}, 1}, {{0, 2, 3}, 0}}),
              {skin, material(QStringLiteral("nails"))});

    KyExportMesh* record = prepare(skeleton.get());
    KyShape* shape = record->getShape();
    // The two bones list three materials between them, but skin is one and the same object in
    // both, so two entries remain.
    ASSERT_EQ(shape->getNumMaterials(), 2);
    EXPECT_EQ(shape->getMaterial(0), skin);
    EXPECT_EQ(shape->getMaterial(1)->getName(), QStringLiteral("nails"));
    KyPolyMesh* m = merged(record);
    EXPECT_EQ(m->getQuad(0).material, 0);
    EXPECT_EQ(m->getTri(0).material, 1);
    EXPECT_EQ(m->getTri(1).material, 0);
    record->release();
}

TEST_F(KyExportMeshCase, ANodeBecomesOneGroupNamedAfterIt)
{
    KyNode node;
    node.setName("Box");
    giveShape(&node, quad(1, 2), {material(QStringLiteral("skin"))});
    struct Case
    {
        bool visible;
        bool ignore;
        bool made;
    } cases[] = {{true, true, true}, {false, true, false}, {false, false, true}};
    // A node is left out when it is both hidden and to be ignored if hidden; the other two
    // combinations must give a shape.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible * 2 + c.ignore);
        node.setVisible(c.visible);
        auto* record = new KyExportMesh;
        record->prepareNode(&node, c.ignore, true, -1, -1);
        EXPECT_EQ(record->getShape() != nullptr, c.made);
        EXPECT_EQ(record->getVertexOffset(&node), -1) << "a single node is not a bone of the list";
        if (c.made) {
            EXPECT_EQ(record->getGroupMap()->getQuadGroup(0), QStringLiteral("Box"));
            // The fourth corner of quad(1, 2) is (1, 3, 0), so the points arrive unshifted.
            EXPECT_EQ(merged(record)->getVertex(3), KyVec3(1, 3, 0));
        } else {
            EXPECT_EQ(record->getGeometry(), nullptr);
            // The group map can be asked even when nothing was prepared, and then answers with a
            // null string.
            EXPECT_TRUE(record->getGroupMap()->getQuadGroup(0).isNull());
        }
        record->release();
    }
}

TEST_F(KyExportMeshCase, ANodeWithoutGeometryGivesNoShape)
{
    KyNode bare;
    auto* record = new KyExportMesh;
    record->prepareNode(&bare, true, true, -1, -1);
    EXPECT_EQ(record->getShape(), nullptr);
    EXPECT_EQ(record->getKind(), 0);
    record->release();
    // A null skeleton is a valid argument: it leaves the record without a shape, just as a node
    // without geometry does.
    record = new KyExportMesh;
    record->prepareFigure(nullptr, true, true, -1, -1);
    EXPECT_EQ(record->getShape(), nullptr);
    record->release();
}

TEST(KyNodeGroupMap, LooksUpTheEntryWhoseRangeHoldsTheFace)
{
    // A map with an empty name and no added groups answers with a null string, whatever the face
    // index.
    KyNodeGroupMap empty(QString{});
    EXPECT_TRUE(empty.getTriGroup(0).isNull());
    EXPECT_TRUE(empty.getPatchGroup(3).isNull());

    KyNodeGroupMap map(QStringLiteral("hip"));
    // The numbers are the first triangle, quad and polygon of the new group, and a group reaches
    // up to the start of the next. Chest and head both start at triangle 2, so chest has no
    // triangles and triangle 2 belongs to head. At quad 0 chest likewise replaces hip, and holds
    // quads 0 to 2 until head starts at 3.
    map.addGroup(QStringLiteral("chest"), 2, 0, 0);
    map.addGroup(QStringLiteral("head"), 2, 3, 1);
    struct Case
    {
        int kind;
        int face;
        const char* name;
    } cases[] = {{0, 0, "hip"},   {0, 1, "hip"},   {0, 2, "head"}, {0, 9, "head"},  {1, 0, "chest"},
                 {1, 2, "chest"}, {1, 3, "head"},  {2, 0, "chest"}, {2, 1, "head"}, {3, 1, "hip"},
                 {3, 2, "head"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.face);
        // Patches are looked up like triangles here: patch 1 is still hip and patch 2 is head.
        const QString got = c.kind == 0   ? map.getTriGroup(c.face)
                            : c.kind == 1 ? map.getQuadGroup(c.face)
                            : c.kind == 2 ? map.getPolyGroup(c.face)
                                          : map.getPatchGroup(c.face);
        EXPECT_EQ(got, QLatin1String(c.name));
    }
}

TEST(KyPolyMeshMapper, DropsTheVerticesNoFaceUses)
{
    // This test does not use the fixture, so it starts a core of its own, ahead of the meshes so
    // that it outlives them.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Kept vertices are renumbered without changing their order. In the first case 0, 1, 3 and 5
    // are used and become 0, 1, 2 and 3, so the face 0, 1, 3 turns into 0, 1, 2. In the third case
    // the face 5, 3, 1, 0 turns into 3, 2, 1, 0. The second case uses all six and must stay as it
    // is.
    struct Case
    {
        std::vector<Face> faces;
        int vertsLeft;
        std::vector<int> firstFace;
    } cases[] = {
        {{{{0, 1, 3}, 0}, {{3, 5, 0}, 0}}, 4, {0, 1, 2}},
        {{{{0, 1, 2}, 0}, {{3, 4, 5}, 0}}, 6, {0, 1, 2}},
        {{{{5, 3, 1, 0}, 0}}, 4, {3, 2, 1, 0}},
        {{{{5, 4, 3, 1, 0}, 0}}, 5, {4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertsLeft);
        KyTSharedPointer<KyPolyMesh> source(
            mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, c.faces));
        KyTSharedPointer<KyPolyMeshMapper> mapper(new KyPolyMeshMapper(*source));
        mapper->removeUnreferencedVertices();
        EXPECT_EQ(mapper->getNumVertices(), c.vertsLeft);
        EXPECT_EQ(source->getNumVertices(), 6);
        std::vector<int> first;
        // The number of corners tells which store holds the first face: triangles for 3, quads for
        // 4, polygons for more.
        const int n = int(c.firstFace.size());
        for (int k = 0; k < n; ++k) {
            KyHalfEdge e = n == 3 ? mapper->getTri(0).edges[k] : n == 4 ? mapper->getQuad(0).edges[k]
                                                                         : mapper->getPoly(0).edges[k];
            first.push_back(e.vertIdx);
            if (c.vertsLeft < 6)
                EXPECT_EQ(e.normIdx, e.vertIdx);
            // Each source point has its own index as x, so equal x values prove that the
            // renumbered corner still means the same vertex.
            EXPECT_FLOAT_EQ(mapper->getVertex(e.vertIdx).x,
                            source->getVertex(n == 3 ? source->getTri(0).edges[k].vertIdx
                                              : n == 4 ? source->getQuad(0).edges[k].vertIdx
                                                       : source->getPoly(0).edges[k].vertIdx).x);
        }
        EXPECT_EQ(first, c.firstFace);
        EXPECT_STREQ(mapper->metaObject()->className(), "KyPolyMeshMapper");
        EXPECT_STREQ(mapper->metaObject()->superClass()->className(), "KyPolyMesh");
    }
}

TEST_F(KyExportMeshCase, ASubdivisionPropSharesItsCachedMeshAndLocalMaterials)
{
    KyNode node;
    node.setName("Ball");
    KyMaterial* skin = material(QStringLiteral("skin"));
    giveShape(&node, mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{{0, 1, 2, 3}, 0}, {{1, 4, 2}, 0}}), {skin});
    // Zero means that the conversion worked. It replaces the node's current shape, which is why
    // the shape is checked and the geometry built again before the cached mesh is fetched.
    ASSERT_EQ(KySubDShape::convertToSubD(&node, 1), 0u);
    ASSERT_NE(qobject_cast<KySubDProp*>(node.getObject()->getCurrentShape()), nullptr);
    rebuild(&node);
    auto* cached = qobject_cast<KySubDMesh*>(node.getObject()->getCachedGeom());
    ASSERT_NE(cached, nullptr);

    auto* record = new KyExportMesh;
    record->prepareNode(&node, true, true, -1, -1);
    auto* shape = qobject_cast<KySubDShape*>(record->getShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(record->getKind(), 0);
    EXPECT_EQ(record->getNumGroups(), 0);
    EXPECT_TRUE(record->getGroupMap()->getPatchGroup(0).isNull());
    EXPECT_EQ(shape->getSubDMesh(), cached) << "shared, not copied";
    // The material list has one entry per material group of the cached mesh, so a group's index
    // can be used directly as an index into the shape's materials.
    ASSERT_EQ(shape->getNumMaterials(), cached->getNumMaterialGroups());
    EXPECT_EQ(shape->getMaterial(0), skin);
    record->release();
    // Releasing the record must give up just its own hold on the shared mesh; the object still has
    // the same one afterwards.
    EXPECT_EQ(qobject_cast<KySubDMesh*>(node.getObject()->getCachedGeom()), cached);
}

TEST_F(KyExportMeshCase, ASubdivisionFigureIsOneSubdivisionShapeWithTheFiguresLocalMaterials)
{
    auto skeleton = std::make_unique<KySkeleton>();
    skeleton->setName("Figure");
    KyBone* a = addBone(skeleton.get(), nullptr, QStringLiteral("a"));
    KyBone* b = addBone(skeleton.get(), a, QStringLiteral("b"));
    KyMaterial* skin = material(QStringLiteral("skin"));
    KyMaterial* nails = material(QStringLiteral("nails"));
    KyMaterial* shirt = material(QStringLiteral("shirt"));
    // Bone a has two materials in use and b has one, which gives the three material groups
    // expected of the joined mesh.
    giveShape(a, mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{{0, 1, 2, 3}, 0}, {{1, 4, 2}, 1}}),
              {skin, nails});
    giveShape(b, quad(0, 2), {shirt});
    ASSERT_EQ(KySubDShape::convertToSubD(skeleton.get(), 1), 0u);
    auto* figure = qobject_cast<KySubDFigure*>(skeleton->getObject()->getCurrentShape());
    ASSERT_NE(figure, nullptr);
    // The skeleton is a node too, and after the conversion the joined mesh is cached on its object
    // and not on those of the bones.
    rebuild(skeleton.get());
    auto* cached = qobject_cast<KySubDMesh*>(skeleton->getObject()->getCachedGeom());
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(cached->getNumMaterialGroups(), 3);

    KyExportMesh* record = prepare(skeleton.get());
    auto* shape = qobject_cast<KySubDShape*>(record->getShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(record->getKind(), 0);
    EXPECT_EQ(record->getNumGroups(), 0);
    // An empty bone list is also why the vertex offset of a is -1 here, unlike in the merged
    // polygon figures.
    EXPECT_TRUE(record->getBones().isEmpty()) << "the bones are not merged one by one";
    EXPECT_EQ(record->getVertexOffset(a), -1);
    EXPECT_TRUE(record->getGroupMap()->getPatchGroup(0).isNull());
    EXPECT_EQ(shape->getSubDMesh(), cached) << "shared, not copied";
    // The joined mesh's material groups are the bones' in bone order, each the bone's own material.
    ASSERT_EQ(shape->getNumMaterials(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shape->getMaterial(i), figure->getLocalMaterial(i)) << i;
    // These checks pin the actual order, skin and nails from a, then shirt from b; the loop above
    // would also pass if the record and the figure shared a wrong order.
    EXPECT_EQ(shape->getMaterial(0), skin);
    EXPECT_EQ(shape->getMaterial(1), nails);
    EXPECT_EQ(shape->getMaterial(2), shirt);
    record->release();
    EXPECT_EQ(qobject_cast<KySubDMesh*>(skeleton->getObject()->getCachedGeom()), cached);
}

TEST_F(KyExportMeshCase, AFigureOfMoreMaterialsThanAFaceCanNameIsWarnedAbout)
{
    auto skeleton = std::make_unique<KySkeleton>();
    skeleton->setName("Crowd");
    // Two bones with 150 materials each make 300, while neither bone alone goes past 256. The
    // limit is therefore exceeded by the merge and not by a single shape.
    for (int b = 0; b < 2; ++b) {
        KyBone* bone = addBone(skeleton.get(), nullptr, QStringLiteral("b%1").arg(b));
        std::vector<KyVec3> points;
        std::vector<Face> faces;
        std::vector<KyMaterial*> materials;
        for (int m = 0; m < 150; ++m) {
            // Each triangle brings three points of its own, so triangle m starts at point 3 * m;
            // for m = 2 the corners are 6, 7 and 8.
            const int first = int(points.size());
            points.insert(points.end(), {{float(m), 0, 0}, {float(m) + 1, 0, 0}, {float(m), 1, 0}});
            faces.push_back({{first, first + 1, first + 2}, m});
            materials.push_back(material(QStringLiteral("m%1_%2").arg(b).arg(m)));
        }
        giveShape(bone, mesh(points, faces), materials);
    }
    KyExportMesh* record = prepare(skeleton.get());
    // The list is not cut off at the limit: all 300 materials are still in it, and the excess is
    // just reported.
    EXPECT_EQ(record->getShape()->getNumMaterials(), 300);
    record->release();
    // The log is buffered, so it has to be flushed before its lines are read back, or the warning
    // could be missed.
    core->flushLogBuffer();
    int warnings = 0;
    for (const QString& l : KyAppTest::logLines())
        warnings += l.contains(QStringLiteral("The figure 'Crowd' uses more than 256 materials"));
    // One warning for the whole figure, not one for each of the 44 materials beyond 256.
    EXPECT_EQ(warnings, 1);
}
