// Polygon meshes: face building and the edit cycle, face and material groups, removal, edges,
// normals, the derived meshes and maps, split-vertex tables and modifiable copies.
#include "kymessagecatcher.h"
#include "kypolymeshtestaccess.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kymatrix3.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kyfacetset.h"
#include "shapes/kyindexlist.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// Gathers the vertex indices of n corners in corner order, so that a comparison against a vector
// checks the winding and the starting corner as well as the set of vertices. The caller passes the
// real corner count, since nothing here bounds the read.
std::vector<int> kyTestCornerVerts(const KyHalfEdge* corners, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(corners[i].vertIdx);
    return out;
}

// Compares component by component within 1e-4, because the normals come out of float arithmetic.
// The expected vector has to be of unit length, since the mesh's normal is compared as it stands
// and not normalised here.
void kyTestExpectNormal(const KyPolyMesh& mesh, int i, const KyVec3& expected)
{
    const KyVec3 n = mesh.getNormal(i);
    EXPECT_NEAR(n.x, expected.x, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(n.y, expected.y, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(n.z, expected.z, 1e-4f) << "vertex " << i;
}

} // namespace

// -- building faces --------------------------------------------------------------------------------

TEST(KyPolyMesh, CornerCountsDecideTheKindOfFace)
{
    // Exactly one of the three counts is 1 in each row. The checks below use them as flags as
    // well, to choose the getter that fits the face.
    struct Case
    {
        int corners;
        int tris, quads, polys;
    };
    for (const Case& c : {Case{3, 1, 0, 0}, Case{4, 0, 1, 0}, Case{7, 0, 0, 1}}) {
        SCOPED_TRACE(c.corners);
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        // Eight vertices cover the corners 0 to 6 of the largest case, so finishEdit has no reason
        // to drop the face for naming a missing vertex.
        for (int i = 0; i < 8; ++i)
            mesh->addVertex(float(i), 0, 0);
        mesh->beginEdit();
        mesh->activateMaterial(3);
        mesh->startFace();
        // The offset of 10 keeps the UV indices apart from the vertex and normal indices, so a
        // mix-up between them would show. The mesh has no UV values here and the indices come back
        // unchanged, whereas a filled list makes finishEdit reset those outside it.
        for (int i = 0; i < c.corners; ++i)
            mesh->addFaceEdge(i, 10 + i);
        EXPECT_EQ(mesh->finishFace(), c.corners);
        mesh->finishEdit();
        EXPECT_EQ(mesh->getNumTris(), c.tris);
        EXPECT_EQ(mesh->getNumQuads(), c.quads);
        EXPECT_EQ(mesh->getNumPolys(), c.polys);
        // Only the getter of the expected kind is called. Asking for the other two would be an
        // index out of range, as their lists are empty.
        const KyHalfEdge* corners = c.tris ? mesh->getTri(0).edges
                                  : c.quads ? mesh->getQuad(0).edges
                                            : mesh->getPoly(0).edges;
        const int material = c.tris ? mesh->getTri(0).material : c.quads ? mesh->getQuad(0).material : mesh->getPoly(0).material;
        EXPECT_EQ(material, 3);
        if (c.polys)
            EXPECT_EQ(mesh->getPoly(0).numEdges, 7);
        for (int i = 0; i < c.corners; ++i) {
            EXPECT_EQ(corners[i].vertIdx, i);
            EXPECT_EQ(corners[i].uvwIdx, 10 + i);
            EXPECT_EQ(corners[i].normIdx, i);
        }
    }
}

// A finishFace that returns -1 closes nothing and discards nothing: corners 0 and 1 stay in the
// open face. Adding corner 2 without a new startFace therefore gives a full triangle, and the
// second finishFace returns 3.
TEST(KyPolyMesh, AFaceOfTwoCornersStaysOpenUntilTheThird)
{
    KyPolyMeshBuild b(4);
    KyMessageCatcher messages;
    b.mesh->startFace();
    b.mesh->addFaceEdge(0, 0);
    b.mesh->addFaceEdge(1, 1);
    EXPECT_EQ(b.mesh->finishFace(), -1);
    EXPECT_TRUE(messages.hasWarning(
        QStringLiteral("Less than three edges added to the face in KyPolyMesh::finishFace(). Cannot close polygon.")));
    EXPECT_EQ(b.mesh->getNumTris(), 0);
    b.mesh->addFaceEdge(2, 2);
    EXPECT_EQ(b.mesh->finishFace(), 3);
    b.mesh->finishEdit();
    ASSERT_EQ(b.mesh->getNumTris(), 1);
    EXPECT_EQ(kyTestCornerVerts(b.mesh->getTri(0).edges, 3), (std::vector<int>{0, 1, 2}));
}

// Polygons hold at most 255 corners. Corners 0 to 254 fill the first one. When corner 255 arrives,
// a second polygon is opened with a copy of corner 0 and takes corners 255 to 299, which makes 1 +
// 45 = 46.
TEST(KyPolyMesh, TooManyCornersSplitThePolygonAtItsFirstCorner)
{
    KyPolyMeshBuild b(300);
    KyMessageCatcher messages;
    b.mesh->startFace();
    for (int i = 0; i < 300; ++i)
        b.mesh->addFaceEdge(i, i);
    // The return value counts the last piece only, not the 300 corners that were added.
    EXPECT_EQ(b.mesh->finishFace(), 46);
    b.mesh->finishEdit();
    EXPECT_TRUE(messages.hasWarning(
        QStringLiteral("Maximum number of edges reached in KyPolyMesh::addFaceEdge(). Polygon will be split.")));
    ASSERT_EQ(b.mesh->getNumPolys(), 2);
    const KyPolygon first = b.mesh->getPoly(0);
    const KyPolygon second = b.mesh->getPoly(1);
    ASSERT_EQ(first.numEdges, 255);
    ASSERT_EQ(second.numEdges, 46);
    EXPECT_EQ(first.edges[254].vertIdx, 254);
    EXPECT_EQ(second.edges[0].vertIdx, 0);
    // The repeated first corner brings its UV index along with its vertex index.
    EXPECT_EQ(second.edges[0].uvwIdx, 0);
    EXPECT_EQ(second.edges[1].vertIdx, 255);
    EXPECT_EQ(second.edges[45].vertIdx, 299);
}

// Walks through the calls in the wrong order first, then with bad arguments inside a proper edit,
// and last after the edit is over. None of the misuse may leave a face or a group behind, so the
// mesh ends with the one triangle built from the usable corners.
TEST(KyPolyMesh, MisuseOfTheEditCycleIsWarnedAndIgnored)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    for (int i = 0; i < 5; ++i)
        mesh->addVertex(float(i), 1, 0);
    KyMessageCatcher messages;
    mesh->startFace();
    EXPECT_TRUE(messages.hasWarning(QStringLiteral(
        "No face creation buffer in KyPolyMesh::startFace() - make sure to call KyPolyMesh::beginEdit() first.")));
    mesh->addFaceEdge(0, 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral(
        "KyPolyMesh::addFaceEdge() called with no face started. Need to call KyPolyMesh::startFace() first.")));
    // Outside an edit the call reports failure, and the group count confirms that nothing was made
    // on the way.
    EXPECT_FALSE(mesh->createFaceGroup(QStringLiteral("x")));
    EXPECT_EQ(mesh->getNumFaceGroups(), 0);

    mesh->beginEdit();
    // The call is refused inside the edit too, and the count is still 0 at the end. In the group
    // tests below, groups come into being through activateFaceGroup.
    EXPECT_FALSE(mesh->createFaceGroup(QStringLiteral("x")));
    // A face stores its material in one byte, so 300 wraps round to 300 - 256 = 44, which is what
    // the triangle reports below.
    mesh->activateMaterial(300);
    mesh->startFace();
    messages.clear();
    // A bad vertex index costs the whole corner, so this call does not count towards the three
    // that finishFace needs.
    mesh->addFaceEdge(-1, 5);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Invalid vertex index passed to KyPolyMesh::addFaceEdge(). Edge discarded.")));
    // A bad UV index is milder: the corner with vertex 3 is kept, its UV index becomes 0 and only
    // a debug message is written. It thus becomes the first corner of the triangle, ahead of
    // vertices 1 and 2.
    mesh->addFaceEdge(3, -2);
    EXPECT_TRUE(messages.hasDebug(QStringLiteral("Invalid uv index passed to KyPolyMesh::addFaceEdge().")));
    mesh->addFaceEdge(1, 1);
    mesh->addFaceEdge(2, 2);
    EXPECT_EQ(mesh->finishFace(), 3);
    mesh->finishEdit();
    ASSERT_EQ(mesh->getNumTris(), 1);
    const KyTriangle t = mesh->getTri(0);
    EXPECT_EQ(t.material, 44);
    EXPECT_EQ(t.edges[0].vertIdx, 3);
    EXPECT_EQ(t.edges[0].uvwIdx, 0);
    EXPECT_EQ(mesh->getNumFaceGroups(), 0);

    // finishEdit took the face buffer.
    messages.clear();
    mesh->startFace();
    EXPECT_EQ(messages.warnings().size(), 1);
    messages.clear();
    // An index out of range is answered with a harmless result and a warning. The triangle's first
    // corner reads as vertex 0, while a polygon, which refers to its corners by pointer and count,
    // comes back with a null pointer that callers have to check.
    EXPECT_EQ(mesh->getTri(1).edges[0].vertIdx, 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::getTri()")));
    EXPECT_EQ(mesh->getPoly(0).edges, nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::getPoly()")));
}

// cancelEdit is no rollback: the face made before it survives and the edit goes on. The startFace
// afterwards opens a face that never gets a corner, so finishEdit still leaves exactly one
// triangle.
TEST(KyPolyMesh, CancelEditKeepsTheFacesAndTheEdit)
{
    KyPolyMeshBuild b(3);
    b.face({0, 1, 2});
    b.mesh->cancelEdit();
    EXPECT_EQ(b.mesh->getNumTris(), 1);
    KyMessageCatcher messages;
    b.mesh->startFace();
    EXPECT_TRUE(messages.isEmpty()) << "the face buffer is still there";
    b.mesh->finishEdit();
    EXPECT_EQ(b.mesh->getNumTris(), 1);
}

// Separates two kinds of bad index. A face that names a missing vertex is removed, which here hits
// the second triangle and the five-cornered face. A face with a UV index outside the list is kept,
// with that index set to 0.
TEST(KyPolyMesh, FacesNamingMissingVerticesAreDroppedAtFinishEdit)
{
    KyPolyMeshBuild b(4);
    b.group(QStringLiteral("g"));
    b.face({0, 1, 2});
    b.face({0, 1, 9});           // vertex 9 does not exist
    b.face({1, 2, 3}, {0, 1, 77}); // UV 77 is outside a list of four
    b.face({0, 1, 2, 3});
    b.face({0, 1, 2, 3, 8});
    // The UV list is filled after the faces are built, so whether 77 is in range is settled
    // against the four values present at finishEdit and not while the corners are added.
    for (int i = 0; i < 4; ++i) {
        const float uv[2] = {float(i), 0};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    KyMessageCatcher messages;
    b.mesh->finishEdit();
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("2 faces naming vertices outside the mesh removed in KyPolyMesh::finishEdit().")))
        << messages.warnings().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(b.mesh->getNumTris(), 2);
    EXPECT_EQ(b.mesh->getNumQuads(), 1);
    EXPECT_EQ(b.mesh->getNumPolys(), 0);
    // This is the triangle {1, 2, 3}. It was the third one added and moved up to index 1 when its
    // predecessor was dropped. Its index 77 now reads 0.
    EXPECT_EQ(b.mesh->getTri(1).edges[2].uvwIdx, 0);
    KyFaceGroup* g = b.mesh->findFaceGroup(QStringLiteral("g"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getNumTris(), 2);
    // The group first listed triangles 0, 1 and 2. Removing triangle 1 takes it out of the group
    // and lowers the 2 to 1. A stale 2 would point past the end of the mesh's list.
    EXPECT_EQ(g->getTri(1), 1) << "renumbered with the removal";
    EXPECT_EQ(g->getNumPolys(), 0);
    // There is one normal per vertex, so the dropped faces do not change the number.
    EXPECT_EQ(b.mesh->getNumNormals(), 4);
}

// -- groups ----------------------------------------------------------------------------------------

TEST(KyPolyMesh, MaterialGroupsFollowTheMaterialBytes)
{
    // The number of material groups is the highest material in use plus one. Materials 0 and 2
    // give three groups, with an empty group 1 between them, so a group's index can be used as its
    // material number.
    KyPolyMeshBuild b(6);
    b.face({0, 1, 2}, {}, 0);
    b.face({3, 4, 5}, {}, 2);
    b.face({0, 1, 2, 3}, {}, 2);
    b.mesh->finishEdit();
    ASSERT_EQ(b.mesh->getNumMaterialGroups(), 3);
    EXPECT_EQ(b.mesh->getMaterialGroup(0)->getNumFaces(), 1);
    EXPECT_EQ(b.mesh->getMaterialGroup(1)->getNumFaces(), 0);
    EXPECT_EQ(b.mesh->getMaterialGroup(2)->getNumTris(), 1);
    // Groups hold indices into the mesh's separate lists for each kind of face. The second
    // triangle is therefore 1 here, while the only quad is 0.
    EXPECT_EQ(b.mesh->getMaterialGroup(2)->getTri(0), 1);
    EXPECT_EQ(b.mesh->getMaterialGroup(2)->getQuad(0), 0);

    KyPolyMeshBuild four(3);
    for (int m = 0; m < 4; ++m)
        four.face({0, 1, 2}, {}, m);
    four.mesh->finishEdit();
    ASSERT_EQ(four.mesh->getNumMaterialGroups(), 4);
    // The pointer is kept across the second edit to show that a rebuild refills the existing group
    // object. Groups 1 to 3 disappear once no face carries their material.
    KyFaceGroup* kept = four.mesh->getMaterialGroup(0);
    four.mesh->beginEdit();
    four.mesh->setNumTris(four.mesh->getNumTris());
    // Writing the bytes straight into the list bypasses activateMaterial. The groups follow
    // nevertheless once the edit is finished.
    for (int i = 0; i < 4; ++i)
        four.mesh->getTrisPtr()[i].material = 0;
    four.mesh->finishEdit();
    ASSERT_EQ(four.mesh->getNumMaterialGroups(), 1);
    EXPECT_EQ(four.mesh->getMaterialGroup(0), kept);
    EXPECT_EQ(kept->getNumTris(), 4);
}

// Activating a name creates the group if there is none and otherwise reuses it, and a second
// activation adds no second entry. Deactivating only takes the group out of the active list; the
// group and its faces remain in the mesh.
TEST(KyPolyMesh, FaceGroupsAreMadeOnceAndReceiveFacesInActivationOrder)
{
    KyPolyMeshBuild b(4);
    b.mesh->activateFaceGroup(QStringLiteral("a"));
    b.mesh->activateFaceGroup(QStringLiteral("a"));
    EXPECT_EQ(b.mesh->getNumFaceGroups(), 1);
    EXPECT_EQ(b.mesh->getNumActiveFaceGroups(), 1);
    KyFaceGroup* a = b.mesh->getFaceGroup(0);
    b.mesh->deactivateAllFaceGroups();
    EXPECT_EQ(b.mesh->getNumActiveFaceGroups(), 0);
    b.mesh->activateFaceGroup(QStringLiteral("b"));
    b.mesh->activateFaceGroup(QStringLiteral("a"));
    EXPECT_EQ(b.mesh->getNumFaceGroups(), 2);
    EXPECT_EQ(b.mesh->getActiveFaceGroup(1), a) << "the existing group is reused";
    // A new face goes into each group that is active when it is finished, so this one lands in
    // both b and a. The next is made with only a active, which gives the final counts of 2 and 1.
    b.face({0, 1, 2});
    // Deactivating a name that is not active changes nothing.
    b.mesh->deactivateFaceGroup(QStringLiteral("x"));
    EXPECT_EQ(b.mesh->getNumActiveFaceGroups(), 2);
    b.mesh->deactivateFaceGroup(QStringLiteral("b"));
    b.face({1, 2, 3});
    b.mesh->finishEdit();
    // With b gone from the active list, a moves from position 1 to position 0. Positions in that
    // list are not stable identifiers.
    EXPECT_EQ(b.mesh->getActiveFaceGroup(0), a);
    EXPECT_EQ(a->getNumTris(), 2);
    EXPECT_EQ(b.mesh->findFaceGroup(QStringLiteral("b"))->getNumTris(), 1);
    EXPECT_EQ(b.mesh->findFaceGroup(QStringLiteral("A")), nullptr);

    // This mesh has never seen beginEdit, so it has nowhere to keep a group. The three getters
    // then answer index 0 with null and a warning under their own names.
    KyTSharedPointer<KyPolyMesh> fresh(new KyPolyMesh);
    fresh->activateFaceGroup(QStringLiteral("a"));
    EXPECT_EQ(fresh->getNumFaceGroups(), 0) << "no facet set, no group";
    KyMessageCatcher messages;
    EXPECT_EQ(fresh->getMaterialGroup(0), nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::getMaterialGroup()")));
    EXPECT_EQ(fresh->getFaceGroup(0), nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::getFaceGroup()")));
    EXPECT_EQ(fresh->getActiveFaceGroup(0), nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::getActiveFaceGroup()")));
}

// Looks up the same word in two spellings, so only a difference in case can explain the miss.
TEST(KyPolyMesh, FindingAGroupIsCaseSensitive)
{
    KyPolyMeshBuild b(3);
    b.group(QStringLiteral("head"));
    b.face({0, 1, 2});
    b.mesh->finishEdit();
    EXPECT_EQ(b.mesh->findFaceGroup(QStringLiteral("Head")), nullptr);
    EXPECT_NE(b.mesh->findFaceGroup(QStringLiteral("head")), nullptr);
}

TEST(KyPolyMesh, RemovingAGroupsFacesRenumbersTheOthers)
{
    // The faces of a and b are interleaved on purpose. Group a ends up with triangles 0 and 2 and
    // quad 0, and group b with triangle 1, quad 1 and polygon 0. Removing a therefore shifts b's
    // triangle and quad down by one but leaves its polygon index alone.
    KyPolyMeshBuild b(8);
    b.group(QStringLiteral("a"));
    b.face({0, 1, 2});
    b.face({0, 1, 3, 4});
    b.group(QStringLiteral("b"));
    b.face({2, 3, 4});
    b.face({4, 5, 6, 7});
    b.face({1, 2, 3, 4, 5});
    b.group(QStringLiteral("a"));
    b.face({5, 6, 7});
    b.mesh->finishEdit();
    KyFaceGroup* a = b.mesh->findFaceGroup(QStringLiteral("a"));
    KyFaceGroup* g = b.mesh->findFaceGroup(QStringLiteral("b"));
    int topology = 0;
    // Connected after the edit is finished, so signals sent while building are not counted. Three
    // faces are removed in one call and the signal is still expected once.
    QObject::connect(b.mesh.getPointer(), &KyVertexMesh::topologyChanged, [&] { ++topology; });
    b.mesh->removeFaces(a);
    EXPECT_EQ(a->getNumFaces(), 0);
    EXPECT_EQ(b.mesh->getNumTris(), 1);
    EXPECT_EQ(b.mesh->getNumQuads(), 1);
    EXPECT_EQ(kyTestCornerVerts(b.mesh->getTri(0).edges, 3), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(g->getTri(0), 0);
    EXPECT_EQ(g->getQuad(0), 0);
    EXPECT_EQ(g->getPoly(0), 0);
    EXPECT_EQ(topology, 1);
    // Removal only marks the material groups as out of date and does not rebuild them.
    EXPECT_FALSE(KyPolyMeshTestAccess::materialGroupsValid(*b.mesh));
}

// Even when the index is out of range and no face goes, the removal runs its follow-up steps: the
// mesh counts as changed, the material groups become invalid and topologyChanged is sent. Code
// listening to the signal cannot conclude from it that a face is gone.
TEST(KyPolyMesh, RemovingAMissingTriangleOnlyMarksTheMesh)
{
    KyPolyMeshBuild b(4);
    b.face({0, 1, 2});
    b.face({1, 2, 3});
    b.face({0, 2, 3});
    b.mesh->finishEdit();
    // Building the mesh has already set the changed flag. It has to be cleared first, or the check
    // after removeTri would pass whatever that call does.
    KyPolyMeshTestAccess::clearChanged(*b.mesh);
    ASSERT_FALSE(b.mesh->hasChanged());
    int topology = 0;
    QObject::connect(b.mesh.getPointer(), &KyVertexMesh::topologyChanged, [&] { ++topology; });
    KyMessageCatcher messages;
    b.mesh->removeTri(5);
    EXPECT_TRUE(messages.hasDebug(QStringLiteral("Invalid tri index in KyPolyMesh::removeTriFromLists()")));
    EXPECT_EQ(b.mesh->getNumTris(), 3);
    EXPECT_TRUE(b.mesh->hasChanged());
    EXPECT_FALSE(KyPolyMeshTestAccess::materialGroupsValid(*b.mesh));
    EXPECT_EQ(topology, 1);
    // Fetching a material group does not bring it up to date, so the old list is still readable
    // although it is marked invalid.
    EXPECT_EQ(b.mesh->getMaterialGroup(0)->getNumTris(), 3) << "rebuilt only later";

    b.mesh->removePoly(0);
    EXPECT_TRUE(messages.hasDebug(QStringLiteral("Invalid poly index in KyPolyMesh::removePolyFromLists()")));
    b.mesh->removeQuad(0);
    EXPECT_TRUE(messages.hasDebug(QStringLiteral("Invalid poly index in KyPolyMesh::removeQuadFromLists()")));
}

// A modifiable copy has points of its own but refers to the same facet set. Emptying the faces of
// the source therefore empties them for the copy too, as the last check states.
TEST(KyPolyMesh, RemovingAllFacesLeavesACopysListsAlone)
{
    KyPolyMeshBuild b(4);
    b.group(QStringLiteral("g"));
    b.face({0, 1, 2, 3});
    b.face({0, 1, 2});
    b.mesh->finishEdit();
    // The shared pointer keeps the copy alive for as long as the raw pointer below is used. The
    // static_cast is valid because a polygon mesh returns a polygon mesh here, though the declared
    // type is the base class.
    KyTSharedPointer<KyVertexMesh> copy(b.mesh->getModifiableGeom(false));
    auto* poly = static_cast<KyPolyMesh*>(copy.getPointer());
    b.mesh->removeAllFaces();
    EXPECT_EQ(b.mesh->getNumQuads(), 0);
    EXPECT_EQ(b.mesh->getNumTris(), 0);
    // The group object outlives its faces; only its lists are emptied.
    EXPECT_EQ(b.mesh->getNumFaceGroups(), 1);
    EXPECT_EQ(b.mesh->getFaceGroup(0)->getNumFaces(), 0);
    EXPECT_EQ(poly->getNumQuads(), 0) << "the copy shares the facet set itself";
}

// -- edges -----------------------------------------------------------------------------------------

TEST(KyPolyMesh, EdgesOfMeshesAndTheirFaceGroups)
{
    // An expected pair with the smaller vertex index first, and the number of face sides that run
    // along it in either direction.
    struct Edge
    {
        int a, b, count;
    };
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> faces;
        std::vector<Edge> edges; // empty: every edge has the count below
        // Zero switches the check for a common count off; the edges listed above are then looked
        // up one by one.
        int everyCount;
        int numEdges;
        std::vector<int> boundary;
        int groupVerts;
    };
    // Six quads have 24 sides. In a closed cube two sides meet on each edge, which gives 12 edges
    // of count 2 and no boundary vertex.
    const std::vector<std::vector<int>> cube = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                                {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    // A vertex is on the boundary if it ends an edge of count 1. Two triangles sharing the side
    // 1-2 have one edge of count 2 and four of count 1, so all four vertices qualify. Three faces
    // on 0-1 give that edge a count of 3 plus two free sides each, 1 + 3 * 2 = 7 edges.
    const Case cases[] = {
        {"two triangles", {{0, 1, 2}, {2, 1, 3}}, {{0, 1, 1}, {0, 2, 1}, {1, 2, 2}, {1, 3, 1}, {2, 3, 1}}, 0, 5, {0, 1, 2, 3}, 4},
        {"one quad", {{0, 1, 2, 3}}, {{0, 1, 1}, {0, 3, 1}, {1, 2, 1}, {2, 3, 1}}, 0, 4, {0, 1, 2, 3}, 4},
        {"closed cube", cube, {}, 2, 12, {}, 8},
        {"three faces on one edge", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, {{0, 1, 3}}, 0, 7, {0, 1, 2, 3, 4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets eight vertices however few it uses. The unused ones must not turn up in
        // the boundary. The group holds the same faces as the mesh, so both queries have to give
        // the same answers.
        KyPolyMeshBuild b(8);
        b.group(QStringLiteral("all"));
        for (const auto& f : c.faces)
            b.face(f);
        b.mesh->finishEdit();
        KyFaceGroup* group = b.mesh->findFaceGroup(QStringLiteral("all"));
        const KyFaceGroup::Faces faces = b.mesh->getFaces();

        KyTSortedArray<KyIndexedVertexPair> meshEdges(16);
        KyTSortedArray<KyIndexedVertexPair> groupEdges(16);
        b.mesh->getEdges(meshEdges);
        group->getEdges(faces, groupEdges);
        for (const KyTSortedArray<KyIndexedVertexPair>* edges : {&meshEdges, &groupEdges}) {
            ASSERT_EQ(edges->count(), c.numEdges);
            for (int i = 0; i < edges->count(); ++i) {
                const KyIndexedVertexPair& e = edges->getValues()[i];
                // Storing the smaller index first lets a side walked as 2-1 and one walked as 1-2
                // meet in the same entry. Without that order the counts would never exceed 1 for
                // neighbours with opposite direction.
                EXPECT_LT(e.vertex1, e.vertex2);
                if (i > 0)
                    EXPECT_TRUE(edges->getValues()[i - 1] < e) << "sorted";
                if (c.everyCount)
                    EXPECT_EQ(e.count, c.everyCount);
            }
            for (const Edge& expected : c.edges) {
                bool found = false;
                for (int i = 0; i < edges->count(); ++i) {
                    const KyIndexedVertexPair& e = edges->getValues()[i];
                    if (e.vertex1 == expected.a && e.vertex2 == expected.b) {
                        EXPECT_EQ(e.count, expected.count) << expected.a << "-" << expected.b;
                        found = true;
                    }
                }
                EXPECT_TRUE(found) << expected.a << "-" << expected.b;
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            KyTSortedArray<int> boundary(16);
            boundary.add(100); // kept: the query only adds
            if (pass == 0)
                b.mesh->getBoundaryVertices(boundary);
            else
                group->getBoundaryVertices(faces, boundary);
            std::vector<int> got(boundary.getValues(), boundary.getValues() + boundary.count());
            std::vector<int> expected = c.boundary;
            // 100 is larger than the vertex indices in use, so in the sorted array it comes last,
            // behind the expected boundary.
            expected.push_back(100);
            EXPECT_EQ(got, expected) << (pass ? "group" : "mesh");
        }
        // Counts distinct vertices: two triangles with six corners but a shared side give 4.
        EXPECT_EQ(group->getNumVerts(faces), c.groupVerts);
    }
}

// The mesh's edges and border against its face group's, which sort every side of the same faces:
// a grid of quads with triangles, a fan of 40 triangles round one vertex, a polygon, a doubled
// face and vertices no face uses. The pairs and their counts, the material groups the finished
// edit builds and the first UV set it derives are what the faces give.
TEST(KyPolyMesh, EdgesBorderAndMaterialGroupsOfALargeMeshFollowItsFaces)
{
    // The grid takes vertices 0 to 143 and the hub is 144. The fan's ring follows with 145 to 184
    // and the polygon with 185 to 189. The last four, 190 to 193, belong to no face.
    constexpr int side = 12;
    constexpr int hub = side * side;
    KyPolyMeshBuild b(hub + 50);
    b.group(QStringLiteral("all"));
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i;
            // Splits 25 of the 121 cells along the diagonal from a to a + side + 1, so triangles
            // and quads share sides. The other 96 cells stay quads, with materials spread over 0
            // to 2.
            if ((i + j) % 5 == 0) {
                b.face({a, a + 1, a + side + 1}, {a, a + 1, a + side + 1}, 1);
                b.face({a, a + side + 1, a + side}, {a, a + side + 1, a + side}, 1);
            } else {
                b.face({a, a + 1, a + side + 1, a + side}, {a, a + 1, a + side + 1, a + side}, (i * j) % 3);
            }
        }
    // The modulo closes the ring: the last triangle joins vertex 184 back to 145. Each spoke then
    // has two triangles, which keeps the hub off the border. A ring vertex has UV 1 in one
    // triangle and UV 2 in the next, so it needs a second value in the UV set.
    for (int k = 0; k < 40; ++k)
        b.face({hub, hub + 1 + k, hub + 1 + (k + 1) % 40}, {0, 1, 2}, 4);
    b.face({hub + 41, hub + 42, hub + 43, hub + 44, hub + 45}, {3, 4, 5, 6, 7}, 2);
    // Covers cell 0, which was split into two triangles, a second time. Its corners use the UV
    // value at index hub, which differs from those the triangles gave the same vertices.
    b.face({0, 1, side + 1, side}, {hub, hub, hub, hub}, 0);
    KyMap* uvs = b.mesh->getUVs();
    uvs->setNumValues(hub + 50);
    // Each k gets a pair of its own, because k % 7 and k / 7 together determine it. The factors
    // are powers of two, so the floats are exact and the comparison with == further down is sound.
    for (int k = 0; k < hub + 50; ++k) {
        const float uv[2] = {float(k % 7) * 0.125f, float(k / 7) * 0.0625f};
        uvs->setPnt2Value(k, uv);
    }
    b.mesh->finishEdit();
    KyFaceGroup* group = b.mesh->findFaceGroup(QStringLiteral("all"));
    const KyFaceGroup::Faces faces = b.mesh->getFaces();

    KyTSortedArray<KyIndexedVertexPair> meshEdges(16), groupEdges(16);
    b.mesh->getEdges(meshEdges);
    group->getEdges(faces, groupEdges);
    ASSERT_EQ(meshEdges.count(), groupEdges.count());
    int twice = 0;
    for (int i = 0; i < meshEdges.count(); ++i) {
        const KyIndexedVertexPair& m = meshEdges.getValues()[i];
        const KyIndexedVertexPair& g = groupEdges.getValues()[i];
        EXPECT_TRUE(m == g && m.count == g.count) << i << ": " << m.vertex1 << "-" << m.vertex2;
        // Despite its name, the counter is for pairs with three sides. These are 1-13 and 12-13,
        // each carrying a triangle, the neighbouring cell and the doubled quad.
        twice += m.count == 3;
    }
    // The doubled quad lies on the corner's two triangles: its two inner sides now carry three
    // face sides, its two rim sides two.
    EXPECT_EQ(twice, 2);
    KyTSortedArray<int> meshBorder(16), groupBorder(16);
    // An unused vertex serves as the entry the caller already had. It lies behind the real border
    // vertices and must survive both queries.
    meshBorder.add(hub + 49);
    groupBorder.add(hub + 49);
    b.mesh->getBoundaryVertices(meshBorder);
    group->getBoundaryVertices(faces, groupBorder);
    const std::vector<int> got(meshBorder.getValues(), meshBorder.getValues() + meshBorder.count());
    EXPECT_EQ(got, std::vector<int>(groupBorder.getValues(), groupBorder.getValues() + groupBorder.count()));
    // The grid's rim but its corner 0, whose rim sides the doubled quad covers, the fan's outer
    // ring, the polygon and the entry the caller had; not the hub and not the unused vertices.
    EXPECT_EQ(got.size(), size_t(4 * (side - 1) - 1 + 40 + 5 + 1));
    EXPECT_FALSE(std::binary_search(got.begin(), got.end(), 0));
    EXPECT_TRUE(std::binary_search(got.begin(), got.end(), 1));
    EXPECT_FALSE(std::binary_search(got.begin(), got.end(), hub));
    EXPECT_FALSE(std::binary_search(got.begin(), got.end(), hub + 46));

    // Material groups list each face of their material once, in face order.
    ASSERT_EQ(b.mesh->getNumMaterialGroups(), 5);
    // Three checks together prove that the groups partition the faces. The material test ties a
    // face to one group, strictly rising indices exclude repeats within a list, and the total
    // leaves no room for a missing face.
    int listed = 0;
    for (int m = 0; m < 5; ++m) {
        KyFaceGroup* g = b.mesh->getMaterialGroup(m);
        const KyIndexList* lists[3] = {g->getTrisList(), g->getQuadsList(), g->getPolysList()};
        for (int kind = 0; kind < 3; ++kind)
            for (int k = 0; k < lists[kind]->count(); ++k) {
                const int f = lists[kind]->getIndicesPtr()[k];
                const int material = kind == 0 ? b.mesh->getTri(f).material
                                     : kind == 1 ? b.mesh->getQuad(f).material
                                                 : b.mesh->getPoly(f).material;
                EXPECT_EQ(material, m);
                if (k > 0)
                    EXPECT_LT(lists[kind]->getIndicesPtr()[k - 1], f);
                ++listed;
            }
    }
    EXPECT_EQ(listed, b.mesh->getNumTris() + b.mesh->getNumQuads() + b.mesh->getNumPolys());

    // The first UV set gives every corner its own UV value, through its vertex or, where the
    // fan's ring and the doubled quad give a vertex a second value, a discontinuity.
    KyVertexMap* set = b.mesh->getUVSet(0);
    ASSERT_NE(set, nullptr);
    // One value per vertex would make 194. Anything above that is a further value for a vertex
    // whose faces disagree.
    EXPECT_GT(set->getNumValues(), hub + 50);
    // Map indices are looked up by a face number that runs through the triangles first, then the
    // quads, then the polygons. The three loops below must keep that order and call the lambda
    // once per face, or the number would name the wrong face.
    int face = 0;
    const auto corners = [&](const KyHalfEdge* edges, int n) {
        for (int c = 0; c < n; ++c) {
            // Values are compared rather than indices, as the set numbers its values differently
            // from the mesh's own UV list.
            const float* want = uvs->getPnt2Value(edges[c].uvwIdx);
            const float* have = set->getPnt2Value(set->getMapIndex(edges[c].vertIdx, face));
            EXPECT_TRUE(want[0] == have[0] && want[1] == have[1]) << "face " << face << " corner " << c;
        }
        ++face;
    };
    for (int i = 0; i < b.mesh->getNumTris(); ++i)
        corners(b.mesh->getTri(i).edges, 3);
    for (int i = 0; i < b.mesh->getNumQuads(); ++i)
        corners(b.mesh->getQuad(i).edges, 4);
    for (int i = 0; i < b.mesh->getNumPolys(); ++i)
        corners(b.mesh->getPoly(i).edges, b.mesh->getPoly(i).numEdges);
}

TEST(KyPolyMesh, EdgeQueriesWithoutFacesLeaveTheCallersList)
{
    KyTSortedArray<KyIndexedVertexPair> edges(16);
    // A recognisable entry that no face here could produce. The edge queries add to the caller's
    // list, and with nothing to add they must neither clear nor reorder it.
    edges.add(KyIndexedVertexPair(7, 8));
    KyTSharedPointer<KyPolyMesh> bare(new KyPolyMesh);
    bare->getEdges(edges);
    EXPECT_EQ(edges.count(), 1);

    KyPolyMeshBuild b(3);
    b.group(QStringLiteral("empty"));
    // The group exists by now but is switched off before the face is made, so it stays empty in a
    // mesh that does have a face.
    b.mesh->deactivateAllFaceGroups();
    b.face({0, 1, 2});
    b.mesh->finishEdit();
    b.mesh->findFaceGroup(QStringLiteral("empty"))->getEdges(b.mesh->getFaces(), edges);
    EXPECT_EQ(edges.count(), 1);
    EXPECT_EQ(edges.getValues()[0].vertex1, 7);

    KyMessageCatcher messages;
    // This group has no parent and is handed an empty set of face lists, yet it claims to contain
    // triangle 0. Both queries have to cope with an index that leads nowhere and report nothing.
    KyFaceGroup orphan(nullptr, QStringLiteral("orphan"));
    orphan.addTri(0);
    orphan.getEdges(KyFaceGroup::Faces(), edges);
    EXPECT_EQ(edges.count(), 1);
    EXPECT_EQ(orphan.getNumVerts(KyFaceGroup::Faces()), 0);
}

// -- normals ---------------------------------------------------------------------------------------

TEST(KyPolyMesh, NormalsAreTheNormalisedSumOfTheFacesAround)
{
    // The corners run counterclockwise seen from +z, which makes the normal point that way. The
    // winding decides the sign in the other cases too.
    KyTSharedPointer<KyPolyMesh> single = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ASSERT_EQ(single->getNumNormals(), 3);
    for (int i = 0; i < 3; ++i)
        kyTestExpectNormal(*single, i, KyVec3(0, 0, 1));

    // Floor (0,0,1) and wall (0,1,0) share vertices 0 and 1.
    KyTSharedPointer<KyPolyMesh> corner =
        kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 3, 1}});
    // At the shared vertices the sum is (0, 1, 1), of length sqrt(2), which normalises to 0.7071
    // in y and z. The two faces have equal area and equal angles at these vertices, so the case
    // does not tell how unequal faces would be weighted.
    const float h = std::sqrt(0.5f);
    kyTestExpectNormal(*corner, 0, KyVec3(0, h, h));
    kyTestExpectNormal(*corner, 1, KyVec3(0, h, h));
    kyTestExpectNormal(*corner, 2, KyVec3(0, 0, 1));
    kyTestExpectNormal(*corner, 3, KyVec3(0, 1, 0));

    std::vector<KyVec3> ten;
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(float(i % 3), float(i / 3), 0);
    // The faces use points 0 to 5 only. Points 6 to 9 still get a normal, the fixed direction +y,
    // so the array has one entry per vertex and no zero vectors.
    KyTSharedPointer<KyPolyMesh> sparse = kyTestPolyMesh(ten, {{0, 1, 4, 3}, {1, 2, 5}});
    ASSERT_EQ(sparse->getNumNormals(), 10);
    for (int i : {0, 1, 2, 3, 4, 5})
        kyTestExpectNormal(*sparse, i, KyVec3(0, 0, 1));
    for (int i : {6, 7, 8, 9})
        kyTestExpectNormal(*sparse, i, KyVec3(0, 1, 0));
    // The pointer gives bare floats, three per normal, so 3 * 9 + 1 is the y component of the last
    // one. The default is stored exactly, hence no tolerance.
    EXPECT_EQ(sparse->getNormalsPtr()[3 * 9 + 1], 1.0f);

    KyMessageCatcher messages;
    EXPECT_EQ(sparse->getNormal(10), KyVec3(0, 0, 0));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::getNormal()")));
}

TEST(KyPolyMesh, NormalsFollowFacesAddedAfterTheFirstQuery)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    mesh->addVertex(0, 0, 0);
    mesh->addVertex(1, 0, 0);
    mesh->addVertex(0, 1, 0);
    // Querying before there is a face stores an empty result. That makes the later check
    // meaningful: finishing the edit has to discard this result for three normals to appear.
    EXPECT_EQ(mesh->getNumNormals(), 0);
    EXPECT_EQ(mesh->getNumNormals(), 0) << "no recomputation while nothing changes";
    EXPECT_EQ(mesh->getNormalsPtr(), nullptr);
    mesh->beginEdit();
    mesh->startFace();
    for (int i = 0; i < 3; ++i)
        mesh->addFaceEdge(i, 0);
    mesh->finishFace();
    mesh->finishEdit();
    ASSERT_EQ(mesh->getNumNormals(), 3);
    kyTestExpectNormal(*mesh, 0, KyVec3(0, 0, 1));

    // Transforms that turn the points turn the normals: they agree with a mesh built anew from the
    // moved points.
    const auto agreesWithFresh = [&](const char* step) {
        std::vector<KyVec3> points;
        for (int i = 0; i < 3; ++i)
            points.push_back(mesh->getVertex(i));
        KyTSharedPointer<KyPolyMesh> fresh = kyTestPolyMesh(points, {{0, 1, 2}});
        SCOPED_TRACE(step);
        kyTestExpectNormal(*mesh, 1, fresh->getNormal(1));
    };
    KyQuat turn;
    turn.setValue(KyVec3(1, 0, 0), float(M_PI / 2));
    mesh->rotate(turn);
    // A quarter turn about x takes +z to +y or -y, depending on the sense of rotation. fabs leaves
    // that open, and the comparison with the rebuilt mesh settles the sign.
    EXPECT_GT(std::fabs(mesh->getNormal(1).y), 0.99f);
    agreesWithFresh("rotate");
    // Mirroring reverses the sense in which the corners run. The rebuilt mesh shows what the
    // normal must be then, as it derives it from the winding.
    mesh->scale(KyVec3(1, -1, 1));
    agreesWithFresh("mirror");
    KyMatrix3 shear;
    shear.set(1, 0, 0.5f);
    mesh->transform(shear);
    agreesWithFresh("matrix");
    // Both sides in the cross product change sign, so the product keeps its direction: (-2a) x
    // (-2b) = 4 (a x b). Simply multiplying the old normal by the factor would flip it.
    mesh->scale(-2.0f);
    agreesWithFresh("negative scale");
    mesh->addVertex(5, 5, 5);
    EXPECT_EQ(mesh->getNumNormals(), 4) << "a vertex added outside an edit";
}

// -- derived meshes and maps -----------------------------------------------------------------------

TEST(KyPolyMesh, FinishEditMakesTheDefaultUVSetWithItsDiscontinuities)
{
    KyPolyMeshBuild b(4);
    // The u values are a tenth of the index, so a value read back names the UV it came from, for
    // instance 0.3 for index 3.
    for (int i = 0; i < 6; ++i) {
        const float uv[2] = {0.1f * float(i), 0.5f};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    // Vertex 0 has UV 3 in this face and UV 5 in the next, which forces a second entry in the set.
    // Vertex 2 has UV 2 in both and needs only one.
    b.face({0, 1, 2}, {3, 1, 2});
    b.face({0, 2, 3}, {5, 2, 4});
    b.mesh->finishEdit();
    ASSERT_EQ(b.mesh->getNumUVSets(), 1);
    KyVertexMap* set = b.mesh->getUVSet(0);
    EXPECT_EQ(set->getName(), QStringLiteral("default"));
    EXPECT_EQ(set->getLabel(), QStringLiteral("Default UVs"));
    EXPECT_FLOAT_EQ(set->getPnt2Value(set->getMapIndex(0, 0))[0], 0.3f);
    EXPECT_FLOAT_EQ(set->getPnt2Value(set->getMapIndex(0, 1))[0], 0.5f) << "the second face's own UV";
    EXPECT_EQ(set->getMapIndex(2, 1), set->getMapIndex(2, 0)) << "no discontinuity where the UVs agree";
    EXPECT_NE(set->getMapIndex(0, 1), set->getMapIndex(0, 0));

    // A second edit does not make another.
    b.mesh->beginEdit();
    b.mesh->finishEdit();
    EXPECT_EQ(b.mesh->getNumUVSets(), 1);
}

TEST(KyPolyMesh, AGroupBecomesAMeshOfItsOwn)
{
    KyPolyMeshBuild b(13);
    for (int i = 0; i < 20; ++i) {
        const float uv[2] = {float(i), float(-i)};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    // This face is outside the group. Its vertices, its UVs and material 9 must not find their way
    // into the cut mesh.
    b.face({0, 1, 2}, {}, 9);
    b.group(QStringLiteral("cut"));
    b.face({4, 7, 9}, {10, 11, 12}, 5);
    b.face({9, 7, 12}, {12, 11, 19}, 2);
    b.mesh->finishEdit();
    KyTSimpleArray<int> materials(4);
    // Stale content that the call has to throw away; the list comes back with the materials met
    // and nothing else.
    materials.append(77);
    KyTSharedPointer<KyPolyMesh> cut(b.mesh->createMeshFromGroup(b.mesh->findFaceGroup(QStringLiteral("cut")), &materials));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->getNumVertices(), 4);
    EXPECT_EQ(cut->getVertex(0), b.mesh->getVertex(4));
    EXPECT_EQ(cut->getVertex(1), b.mesh->getVertex(7));
    EXPECT_EQ(cut->getVertex(2), b.mesh->getVertex(9));
    EXPECT_EQ(cut->getVertex(3), b.mesh->getVertex(12));
    // The source vertices 4, 7, 9 and 12 became 0 to 3, so the second face {9, 7, 12} reads {2, 1,
    // 3}. The shared side 7-9 stays shared because each source vertex is copied once.
    ASSERT_EQ(cut->getNumTris(), 2);
    EXPECT_EQ(kyTestCornerVerts(cut->getTri(0).edges, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(kyTestCornerVerts(cut->getTri(1).edges, 3), (std::vector<int>{2, 1, 3}));
    // Materials are numbered in the order they are met: 5 becomes 0 and 2 becomes 1. The list
    // leads back, as its entry at a new number holds the old one.
    EXPECT_EQ(cut->getTri(0).material, 0);
    EXPECT_EQ(cut->getTri(1).material, 1);
    ASSERT_EQ(materials.count(), 2);
    EXPECT_EQ(materials[0], 5);
    EXPECT_EQ(materials[1], 2);
    EXPECT_EQ(materials.getGrowSize(), 16);
    // UVs are remapped in first-met order.
    ASSERT_EQ(cut->getUVs()->getNumValues(), 4);
    EXPECT_EQ(cut->getTri(1).edges[2].uvwIdx, 3);
    EXPECT_FLOAT_EQ(cut->getUVs()->getPnt2Value(3)[0], 19.0f);
    // The new mesh has a UV set of its own, but the group that was cut out is not recreated in it.
    EXPECT_EQ(cut->getNumUVSets(), 1);
    EXPECT_EQ(cut->getNumFaceGroups(), 0);

    KyPolyMeshBuild top(3);
    top.group(QStringLiteral("g"));
    // 255 is the largest number a material byte can hold and has to pass through the renumbering
    // like the others.
    top.face({0, 1, 2}, {}, 255);
    top.mesh->finishEdit();
    KyTSharedPointer<KyPolyMesh> one(top.mesh->createMeshFromGroup(top.mesh->getFaceGroup(0), &materials));
    ASSERT_EQ(materials.count(), 1);
    EXPECT_EQ(materials[0], 255);

    KyMessageCatcher messages;
    EXPECT_EQ(top.mesh->createMeshFromGroup(nullptr, &materials), nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("NULL group pointer passed to KyPolyMesh::createMeshFromGroup()")));
}

TEST(KyPolyMesh, AlternateUVMeshesTakeTheSetsIndices)
{
    KyPolyMeshBuild b(4);
    for (int i = 0; i < 4; ++i) {
        const float uv[2] = {float(i), 0};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    b.face({0, 1, 2}, {0, 1, 2}, 0);
    b.face({0, 2, 3}, {0, 2, 3}, 2);
    b.mesh->finishEdit();
    // Materials 0 and 2 with the empty group 1 between them. This number matters below, where a
    // list of UV sets needs one entry per group.
    ASSERT_EQ(b.mesh->getNumMaterialGroups(), 3);

    // The cast picks the overload for a single map over the one that takes a list. A null map
    // means that the UV indices are copied as they are.
    KyTSharedPointer<KyPolyMesh> same(b.mesh->createAlternateUVMesh(static_cast<KyVertexMap*>(nullptr)));
    EXPECT_EQ(same->getTri(1).edges[2].uvwIdx, 3);
    EXPECT_NE(same->getTrisPtr(), b.mesh->getTrisPtr()) << "faces copied";
    EXPECT_EQ(same->getVerticesPtr(), b.mesh->getVerticesPtr()) << "vertices shared";

    // A set in which vertex 0 has another value on face 1.
    KyVertexMapBuilder builder(4, 0.0f, 0.0f);
    const float a[2] = {0.25f, 0.5f};
    const float c[2] = {0.75f, 0.5f};
    // The second call gives vertex 0 a different value on face 1, so the map has to hold two
    // entries for one vertex. The remaining vertices keep the builder's default.
    builder.setPnt2Value(0, 0, a);
    builder.setPnt2Value(0, 1, c);
    KyTSharedPointer<KyVertexMap> set(builder.getMap());
    KyTSharedPointer<KyPolyMesh> alt(b.mesh->createAlternateUVMesh(set.getPointer()));
    // The set itself serves as the new mesh's UV map, so the corner indices must be those
    // getMapIndex returns for the vertex and face.
    EXPECT_EQ(alt->getUVs(), set.getPointer());
    EXPECT_EQ(alt->getTri(0).edges[0].uvwIdx, set->getMapIndex(0, 0));
    EXPECT_EQ(alt->getTri(1).edges[0].uvwIdx, set->getMapIndex(0, 1));
    EXPECT_NE(alt->getTri(0).edges[0].uvwIdx, alt->getTri(1).edges[0].uvwIdx);
    EXPECT_EQ(b.mesh->getTri(1).edges[0].uvwIdx, 0) << "the source keeps its indices";

    KyMessageCatcher messages;
    // Two entries for three groups do not match. The call warns and still returns a mesh, which
    // carries the source's UVs and indices.
    KyTSharedPointer<KyPolyMesh> unchanged(b.mesh->createAlternateUVMesh(QList<KyVertexMap*>{set.getPointer(), set.getPointer()}));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("UV Set iterator passed to KyPolyMesh::createAlternateUVMesh() must have "
                                                   "the same number of items as the material group list.")));
    EXPECT_EQ(unchanged->getTri(1).edges[2].uvwIdx, 3);
    EXPECT_EQ(unchanged->getUVs(), b.mesh->getUVs());

    // The null entry stands for group 1, which has no faces. Several sets are merged into one new
    // map, so the checks go through the corner's index to the value and expect no particular
    // index.
    KyTSharedPointer<KyPolyMesh> perMaterial(
        b.mesh->createAlternateUVMesh(QList<KyVertexMap*>{set.getPointer(), nullptr, set.getPointer()}));
    const KyMap* uvs = perMaterial->getUVs();
    ASSERT_NE(uvs, b.mesh->getUVs());
    EXPECT_FLOAT_EQ(uvs->getPnt2Value(perMaterial->getTri(0).edges[0].uvwIdx)[0], 0.25f);
    EXPECT_FLOAT_EQ(uvs->getPnt2Value(perMaterial->getTri(1).edges[0].uvwIdx)[0], 0.75f);
}

TEST(KyPolyMesh, ImageMapsWeighTheUsedVertices)
{
    KyPolyMeshBuild b(5);
    // One UV value shared by all corners is enough, because a black image gives the same weight
    // wherever it is read.
    const float uv[2] = {0.5f, 0.5f};
    b.mesh->getUVs()->appendPnt2Value(uv);
    b.face({0, 1, 2}, {0, 0, 0});
    b.face({1, 2, 3}, {0, 0, 0});
    b.mesh->finishEdit();
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    KyTSharedPointer<KyVertexMap> f(b.mesh->vertexMapFromImage(black, KyMap::FLOAT_MAP));
    KyTSharedPointer<KyVertexMap> i(b.mesh->vertexMapFromImage(black, KyMap::INT_MAP));
    KyTSharedPointer<KyVertexMap> s(b.mesh->vertexMapFromImage(black, KyMap::SHORT_MAP));
    KyTSharedPointer<KyVertexMap> p3(b.mesh->vertexMapFromImage(black, KyMap::FLOAT3_MAP));
    ASSERT_EQ(f->getNumValues(), 5);
    for (int v = 0; v < 5; ++v) {
        // Black means full weight. Vertex 4 belongs to no face, so it has no UV to read the image
        // with and stays at 0. Full weight is 1 for the float maps, and for the integer maps the
        // largest value of the type.
        const bool used = v < 4;
        EXPECT_EQ(f->getFloatValue(v), used ? 1.0f : 0.0f) << v;
        EXPECT_EQ(i->getIntValue(v), used ? 2147483647 : 0) << v;
        EXPECT_EQ(s->getShortValue(v), used ? 32767 : 0) << v;
        EXPECT_EQ(p3->getPnt3Vec(v), used ? KyVec3(1, 1, 1) : KyVec3(0, 0, 0)) << v;
    }

    // Columns of 0, 64, 128, 192 grey: the weight names the column the wrapped u reads.
    QImage ramp(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        ramp.setPixel(x, 0, qRgb(64 * x, 64 * x, 64 * x));
    struct Case
    {
        float u;
        int column;
    };
    // Fractions wrap: 1.5 reads 0.5 * 4 = column 2 and -0.25 reads 0.75 * 4 = column 3. Positive
    // whole numbers read the last column, so an edge at u = 1 does not jump to the left side,
    // while zero and negative whole numbers read the first. The huge values do not fit an int, and
    // NaN falls to column 0.
    const Case cases[] = {{1.5f, 2}, {-0.25f, 3}, {1.0f, 3}, {0.0f, 0}, {2.0f, 3}, {-1.0f, 0},
                          {3.0e9f, 3}, {-3.0e9f, 0}, {std::nanf(""), 0}, {0.3f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        // The weight is one minus grey over 255. Column 2 with grey 128 gives about 0.498, and no
        // two columns share a weight.
        EXPECT_FLOAT_EQ(KyPolyMeshTestAccess::weight(*b.mesh, ramp, c.u, 0.0f), 1.0f - float(64 * c.column) / 255.0f);
    }
}

// -- split vertices --------------------------------------------------------------------------------

TEST(KyPolyMesh, SeamsSplitVerticesForTheirSecondUV)
{
    // Two quads that share an edge across a UV seam, then a strip of quads to pass 20 vertices.
    std::vector<KyVec3> points;
    // The points lie on one line, as only the index tables are of interest and positions play no
    // part in them.
    for (int i = 0; i < 30; ++i)
        points.emplace_back(float(i), 0, 0);
    KyPolyMeshBuild b(points);
    // The first UV met for a vertex becomes its own. The second quad then brings UV 4 for vertex 1
    // and UV 7 for vertex 2, so these two pairs go to the extra list. Vertices 4 and 5 are new
    // there and simply take UVs 5 and 6.
    b.face({0, 1, 2, 3}, {0, 1, 2, 3});
    b.face({1, 4, 5, 2}, {4, 5, 6, 7});
    for (int i = 6; i + 3 < 30; i += 2)
        b.face({i, i + 1, i + 3, i + 2}, {i, i + 1, i + 3, i + 2});
    b.mesh->finishEdit();
    // The tables are filled in this step, so it has to come before they are read.
    KyPolyMeshTestAccess::updateIndexBuffer(*b.mesh);
    const KyUpdateVBOData& tables = KyPolyMeshTestAccess::update(*b.mesh);
    ASSERT_EQ(tables.perVertexUV.count(), 30);
    EXPECT_EQ(std::vector<int>(tables.perVertexUV.getValues(), tables.perVertexUV.getValues() + 6),
              (std::vector<int>{0, 1, 2, 3, 5, 6}));
    ASSERT_EQ(tables.extra->count(), 2);
    EXPECT_EQ(tables.extra->at(0), (KyPair<int>{1, 4}));
    EXPECT_EQ(tables.extra->at(1), (KyPair<int>{2, 7}));
    EXPECT_TRUE(b.mesh->getMaterialGroup(0)->getUseVBORendering());
}

TEST(KyPolyMesh, SplitTablesMatchASearchFromTheStart)
{
    // The tables a search of the extra list from its start gives, for random faces over two
    // materials: one with 20 and more vertices, one below.
    std::mt19937 random(7);
    const int n = 60;
    std::vector<KyVec3> points(n, KyVec3(0, 0, 0));
    KyPolyMeshBuild b(points);
    for (int i = 0; i < 200; ++i) {
        std::vector<int> verts, uvs;
        const int k = 3 + int(random() % 4);
        // Only 50 vertices and 6 UV indices are drawn from, so vertices recur with different UVs
        // and many splits arise. A face may even name a vertex twice, which the tables have to
        // handle as well.
        for (int c = 0; c < k; ++c) {
            verts.push_back(int(random() % 50));
            uvs.push_back(int(random() % 6));
        }
        b.face(verts, uvs, 0);
    }
    // Three vertices that group 0 cannot touch, because its indices end at 49. They form a group
    // below the limit of 20.
    b.face({55, 56, 57}, {1, 2, 3}, 1);
    b.mesh->finishEdit();
    KyPolyMeshTestAccess::updateIndexBuffer(*b.mesh);
    const KyUpdateVBOData& tables = KyPolyMeshTestAccess::update(*b.mesh);

    // -666 marks a vertex without a UV so far. It cannot be mistaken for a real index, as those
    // are not negative.
    std::vector<int> perVertex(n, -666);
    std::vector<KyPair<int>> extra;
    // Plain reference version of the split. The first UV stays with the vertex, and a different
    // one is appended unless the pair is already listed. If vertex 8 meets UVs 2, 5, 2, 5, its own
    // is 2 and the list gains (8, 5) once.
    const auto index = [&](int v, int u) {
        if (perVertex[size_t(v)] == -666 || perVertex[size_t(v)] == u) {
            perVertex[size_t(v)] = u;
            return;
        }
        for (const KyPair<int>& p : extra) {
            if (p.first == v && p.second == u)
                return;
        }
        extra.push_back({v, u});
    };
    // The extra list is compared position by position. The walk must therefore follow the order
    // the tables are expected in: triangles, then quads, then polygons, each in group order.
    KyFaceGroup* g = b.mesh->getMaterialGroup(0);
    for (int i = 0; i < g->getNumTris(); ++i)
        for (const KyHalfEdge& c : b.mesh->getTri(g->getTri(i)).edges)
            index(c.vertIdx, c.uvwIdx);
    for (int i = 0; i < g->getNumQuads(); ++i)
        for (const KyHalfEdge& c : b.mesh->getQuad(g->getQuad(i)).edges)
            index(c.vertIdx, c.uvwIdx);
    for (int i = 0; i < g->getNumPolys(); ++i) {
        const KyPolygon p = b.mesh->getPoly(g->getPoly(i));
        for (int c = 0; c < p.numEdges; ++c)
            index(p.edges[c].vertIdx, p.edges[c].uvwIdx);
    }
    // Vertices that no face of group 0 used are expected to read UV 0.
    for (int& u : perVertex)
        u = u == -666 ? 0 : u;
    EXPECT_EQ(std::vector<int>(tables.perVertexUV.getValues(), tables.perVertexUV.getValues() + n), perVertex);
    ASSERT_EQ(tables.extra->count(), int(extra.size()));
    for (int j = 0; j < tables.extra->count(); ++j)
        EXPECT_EQ(tables.extra->at(j), extra[size_t(j)]) << j;
    // Guards the test itself: with hardly any splits the comparison above would prove little.
    EXPECT_GT(extra.size(), 50u);
    EXPECT_FALSE(b.mesh->getMaterialGroup(1)->getUseVBORendering());
    EXPECT_EQ(tables.perVertexUV.getValues()[55], 0) << "a vertex of a small group keeps UV 0";
}

// -- modifiable copies -----------------------------------------------------------------------------

TEST(KyPolyMesh, ModifiableCopiesShareFacesAndMoveTheirOwnPoints)
{
    KyTSharedPointer<KyPolyMesh> mesh = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 3, 2}});
    // Querying the normals first means that the copy is taken from a mesh that has already
    // computed them. The copy must still notice when its own points move.
    ASSERT_EQ(mesh->getNumNormals(), 4);
    KyTSharedPointer<KyVertexMesh> geom(mesh->getModifiableGeom(false));
    auto* copy = static_cast<KyPolyMesh*>(geom.getPointer());
    EXPECT_EQ(copy->getNumQuads(), 1);
    EXPECT_EQ(copy->getQuadsPtr(), mesh->getQuadsPtr()) << "the same face list";
    EXPECT_EQ(KyPolyMeshTestAccess::facets(*copy), KyPolyMeshTestAccess::facets(*mesh));
    // The points are the one part the copy must own, or moving them would deform the source.
    EXPECT_NE(copy->getVerticesPtr(), mesh->getVerticesPtr());
    const KyUpdateVBOData& shared = KyPolyMeshTestAccess::update(*copy);
    EXPECT_EQ(&shared, &KyPolyMeshTestAccess::update(*mesh));
    EXPECT_TRUE(shared.has(KyUpdateVBOData::VertexBuffer));
    EXPECT_TRUE(shared.has(KyUpdateVBOData::NormalBuffer));

    // Tip the quad about the x axis: its normal turns from +z to -y.
    KyPnt3* p = copy->getVerticesPtr();
    // Puts the old y into z. The sides then run along x and z, and (1,0,0) x (0,0,1) = (0,-1,0).
    for (int i = 0; i < 4; ++i)
        p[i] = KyPnt3(p[i].x, 0, p[i].y);
    kyTestExpectNormal(*copy, 0, KyVec3(0, -1, 0));
    kyTestExpectNormal(*mesh, 0, KyVec3(0, 0, 1));
    EXPECT_EQ(mesh->getVertex(3), KyVec3(1, 1, 0));

    // Moved again through the pointer, the buffer request brings the normals along.
    for (int i = 0; i < 4; ++i)
        p[i] = KyPnt3(p[i].x, p[i].z, 0);
    // The pointer was fetched before this second move, so the mesh has had no call that could tell
    // it about the new positions. The request for normals has to follow the writes, otherwise
    // getNormal could still return -y.
    copy->invalidateVBOs(false, true, false);
    kyTestExpectNormal(*copy, 0, KyVec3(0, 0, 1));
}

TEST(KyPolyMesh, BufferFlagsAndTheirRequests)
{
    KyTSharedPointer<KyPolyMesh> mesh = kyTestPolyMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    KyUpdateVBOData& update = KyPolyMeshTestAccess::update(*mesh);
    // Starts from a cleared record, so the flags seen afterwards come from the calls below alone.
    // The arguments stand for vertices, normals and UVs in that order, and a second partial
    // request adds its flag to the first.
    update.flags = 0;
    mesh->invalidateVBOs(true, false, false);
    EXPECT_EQ(KyPolyMeshTestAccess::update(*mesh).flags, KyUpdateVBOData::VertexBuffer);
    mesh->invalidateVBOs(false, false, true);
    EXPECT_EQ(KyPolyMeshTestAccess::update(*mesh).flags, KyUpdateVBOData::VertexBuffer | KyUpdateVBOData::UVBuffer);
    // A full update gives a new record that copies holding the old one do not see.
    KyTSharedPointer<KyUpdateVBOData> old(&update);
    mesh->invalidateVBOs();
    EXPECT_NE(&KyPolyMeshTestAccess::update(*mesh), old.getPointer());
    // A call without arguments sets the whole low byte, which includes the flags requested one by
    // one before.
    EXPECT_EQ(KyPolyMeshTestAccess::update(*mesh).flags, 0xFF);
    EXPECT_EQ(old->flags, KyUpdateVBOData::VertexBuffer | KyUpdateVBOData::UVBuffer);
    // Without an OpenGL object nothing is drawn from buffers.
    mesh->updateVBOs();
    EXPECT_FALSE(mesh->getUseVBORendering());
}

// Seen from outside: the program builds faces from a script, and the warning reaches its log.
TEST(KyPolyMeshScript, ARunOnceScriptBuildsFacesWithTheEditCycle)
{
    // The test gets a program home of its own, so the script it places there is the one the run
    // picks up.
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("polymesh"));
    // Repeats the two-corner case from script. The second finishFace returns -1, the added corner
    // 3 completes the same face, and the third returns 3. Together with the first triangle and the
    // quad this makes two triangles and one quad, with a normal for each of the seven vertices.
    // App.quit ends the run, which would otherwise wait for its time limit.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/mesh.ks"),
                          "var m = new KyPolyMesh();\n"
                          "for (var i = 0; i < 7; ++i) m.addVertex(i, i % 2, 0);\n"
                          "m.beginEdit(true);\n"
                          "m.startFace(); m.addFaceEdge(0, 0); m.addFaceEdge(1, 1); m.addFaceEdge(2, 2);\n"
                          "var a = m.finishFace();\n"
                          "m.startFace(); m.addFaceEdge(1, 0); m.addFaceEdge(2, 0);\n"
                          "var b = m.finishFace();\n"
                          "m.addFaceEdge(3, 0);\n"
                          "var c = m.finishFace();\n"
                          "m.startFace(); m.addFaceEdge(3, 0); m.addFaceEdge(4, 0); m.addFaceEdge(5, 0); m.addFaceEdge(6, 0);\n"
                          "var d = m.finishFace();\n"
                          "m.finishEdit();\n"
                          "App.log(\"faces \" + a + \" \" + b + \" \" + c + \" \" + d);\n"
                          "App.log(\"counts \" + m.getNumTris() + \" \" + m.getNumQuads() + \" \" + m.getNumNormals() + \" \" + m.getNumVertices());\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    // Checked before anything else, because the exit code and the log of a run that was cut off
    // would only mislead.
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // The expected texts have to match whole log lines. The warning carries its level as a prefix
    // there, unlike in the message catcher.
    for (const char* line : {"faces 3 -1 3 4", "counts 2 1 7 7",
                             "WARNING: Less than three edges added to the face in KyPolyMesh::finishFace(). Cannot close polygon."})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.log.toStdString();
}
