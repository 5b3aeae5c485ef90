// The subdivision mesh: its edit cycle and groups, normals, copies, its file section as python's
// struct framing finds it, damaged sections, and the meshes made from polygon meshes.
#include "base/kyerrorcodes.h"
#include "fileio/kyoutfile.h"
#include "kymeshfiletest.h"
#include "kymessagecatcher.h"
#include "kypolymeshtestaccess.h"
#include "kyshapestestclasses.h"
#include "kysubdtestmeshes.h"
#include "kytestsections.h"
#include "kytesthome.h"

#include "shapes/kysubdgroup.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An array lets EXPECT_EQ compare the four values; the bare member would decay to a pointer and
// compare addresses.
std::array<int, 4> kyVerts(const KySubDPatch& p)
{
    return {p.verts[0], p.verts[1], p.verts[2], p.verts[3]};
}

std::array<int, 4> kyUVs(const KySubDPatch& p)
{
    return {p.uvs[0], p.uvs[1], p.uvs[2], p.uvs[3]};
}

} // namespace

// Faces go in between beginEdit and finishEdit; before any beginEdit the call warns and adds
// nothing. The groups checked after finishEdit are lists of patch indices, numbered without gaps
// up to the highest material in use.
TEST(KySubDMesh, AddFaceNeedsAnEditAndTakesTheActiveIndicesTruncated)
{
    KyTSharedPointer<KyTestSubDMesh> mesh(new KyTestSubDMesh);
    EXPECT_EQ(mesh->objectName(), QStringLiteral("subdivision"));
    {
        KyMessageCatcher catcher;
        mesh->addFace(0, 0, 1, 0, 2, 0, 3, 0);
        EXPECT_TRUE(catcher.hasWarning(
            QStringLiteral("KySubDMesh::addFace() called outside of editing mode - call beginEdit() first!")));
        EXPECT_EQ(mesh->getNumPatches(), 0);
    }
    mesh->beginEdit();
    EXPECT_EQ(mesh->getActiveMaterialGroup(), nullptr);
    EXPECT_EQ(mesh->getActiveFaceGroup(), nullptr);
    mesh->addFace(0, 0, 1, 1, 2, 2, 3, 3);
    // A patch holds its material in one byte and its face group in two, so 256 and 65536 both wrap
    // to 0 when the face is added.
    mesh->activateMaterial(256);
    mesh->activateFaceGroup(65536);
    mesh->addFace(0, 0, 1, 1, 2, 2, 3, 3);
    mesh->activateMaterial(3);
    mesh->activateFaceGroup(1);
    // Cancelling keeps the two faces, the open edit and the active indices 3 and 1, so the next
    // face takes those without a new beginEdit.
    mesh->cancelEdit();
    mesh->addFace(1, 1, 2, 2, 3, 3, 3, 3);
    mesh->finishEdit();
    ASSERT_EQ(mesh->getNumPatches(), 3) << "cancelEdit leaves the mesh editing";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mesh->getPatch(i).material, 0) << i;
        EXPECT_EQ(mesh->getPatch(i).faceGroup, 0) << i;
    }
    EXPECT_EQ(mesh->getPatch(2).material, 3);
    EXPECT_EQ(mesh->getPatch(2).faceGroup, 1);
    EXPECT_EQ(kyVerts(mesh->getPatch(2)), (std::array<int, 4>{1, 2, 3, 3}));

    // Materials 0 and 3: four groups, the two between them empty.
    ASSERT_EQ(mesh->getNumMaterialGroups(), 4);
    EXPECT_EQ(mesh->getMaterialGroup(0)->count(), 2);
    EXPECT_EQ(mesh->getMaterialGroup(1)->count(), 0);
    EXPECT_EQ(mesh->getMaterialGroup(2)->count(), 0);
    ASSERT_EQ(mesh->getMaterialGroup(3)->count(), 1);
    EXPECT_EQ(mesh->getMaterialGroup(3)->getIndex(0), 2);
    EXPECT_EQ(mesh->getMaterialGroup(3)->getOwner(), mesh.getPointer());
    ASSERT_EQ(mesh->getNumFaceGroups(), 2);
    EXPECT_EQ(mesh->getActiveMaterialGroup(), mesh->getMaterialGroup(3));
    EXPECT_EQ(mesh->getActiveFaceGroup(), mesh->getFaceGroup(1));

    KyMessageCatcher catcher;
    EXPECT_EQ(mesh->getMaterialGroup(4), nullptr);
    EXPECT_EQ(mesh->getFaceGroup(-1), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KySubDMesh::getMaterialGroup()")));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KySubDMesh::getFaceGroup()")));
    EXPECT_EQ(mesh->setPatchesArray(-1), nullptr);
    EXPECT_EQ(mesh->getNumPatches(), 3);
}

// There is one normal a vertex, whether a patch uses it or not. The quad runs counterclockwise in
// the xy plane, which gives +z; vertex 4 has no patch to take a direction from and gets the unit
// vector (0, 1, 0) instead of a zero one.
TEST(KySubDMesh, NormalsOfPatchesAndOfVerticesOnNoPatch)
{
    auto mesh = kyTestSubDFaces({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2, 3}});
    ASSERT_EQ(mesh->getNumNormals(), 5);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(mesh->getNormalsPtr()[v], KyVec3(0, 0, 1)) << v;
    EXPECT_EQ(mesh->getNormalsPtr()[4], KyVec3(0, 1, 0));
}

// The copy starts on its source's patch array, so the pass must not write through to it. The cube
// gives 6 * 4 = 24 patches and 8 + 6 + 12 = 26 vertices in the copy, while the source still has to
// show 6 patches, 8 vertices and 12 edges.
TEST(KySubDMesh, PassOnAModifiableCopyLeavesTheStoredMeshAlone)
{
    auto mesh = kyTestSubDFaces(kyTestCubePoints(), kyTestCubeFaces());
    KyTSharedPointer<KyVertexMesh> copy(mesh->getModifiableGeom(false));
    auto* subd = qobject_cast<KySubDMesh*>(copy.getPointer());
    ASSERT_NE(subd, nullptr);
    EXPECT_EQ(subd->getPatchesPtr(), mesh->getPatchesPtr()) << "the topology is shared";
    subd->subdivideCatmullClark(1);
    EXPECT_EQ(subd->getNumPatches(), 24);
    EXPECT_EQ(subd->getNumVertices(), 26);
    EXPECT_EQ(mesh->getNumPatches(), 6);
    ASSERT_EQ(mesh->getNumVertices(), 8);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(mesh->getVertex(v), kyTestCubePoints()[size_t(v)]) << v;
    EXPECT_EQ(mesh->getNumEdges(), 12);
}

class KySubDMeshFile : public KyMeshFileTest
{
protected:
    // The error code goes out through result, and the mesh comes back even after a failed read, so
    // a test can look at what is left in it.
    KyTSharedPointer<KyTestSubDMesh> load(const QString& path, unsigned int* result)
    {
        KyTSharedPointer<KyTestSubDMesh> mesh(new KyTestSubDMesh);
        mesh->setFilename(path, false);
        *result = mesh->loadFromFile();
        return mesh;
    }
};

namespace {

// Three points and a section 0x60 of the given count and patches (vertex = normal = corner).
std::function<void(KyOutFile&)> kyTestPatchFile(int count, const std::vector<std::array<int, 4>>& patches)
{
    // Captured by value, since the writer runs after this function has returned and its arguments
    // may be gone.
    return [=](KyOutFile& out) {
        out.startSection(0x50);
        out.writeInt(3);
        for (int i = 0; i < 9; ++i)
            out.writeFloat(float(i));
        out.endSection();
        out.startSection(0x60);
        // Written as given and not taken from the size of patches, so a case can claim more
        // patches than the section holds.
        out.writeInt(count);
        // Each patch takes 3 lists * 4 ints * 4 bytes + 1 + 1 + 2 = 52 bytes. The third list, the
        // UV indices, is all 0, and no UV section is written here.
        for (const auto& p : patches) {
            for (int list = 0; list < 3; ++list) {
                for (int v : p)
                    out.writeInt(list == 2 ? 0 : v);
            }
            out.writeUChar(0);
            out.writeUChar(0);
            out.writeUShort(0);
        }
        out.endSection();
    };
}

} // namespace

// The bytes are checked apart from load, because a writer and a reader sharing one wrong field
// order would still agree with each other. For the same reason the lists of patch 1 are made to
// differ: vertices 1, 4, 2, 2, normals 1, 4, 2, 0 and UVs 1, 4, 5, 5.
TEST_F(KySubDMeshFile, PatchSectionRoundTripsInItsOwnFieldOrder)
{
    auto mesh = kyTestSubDMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                               {{{0, 1, 2, 3}, {0, 1, 2, 3}}, {{1, 4, 2, 2}, {1, 4, 5, 5}}},
                               {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
    mesh->getPatchesPtr()[1].flags = KySubDPatch::HiddenFlag;
    mesh->getPatchesPtr()[1].material = 7;
    mesh->getPatchesPtr()[1].faceGroup = 0x1234;
    mesh->getPatchesPtr()[1].normals[3] = 0;
    mesh->getUVs()->setName("uv");
    mesh->setStorablePaths(QStringLiteral("meshes/"));
    const QString path = folder + QStringLiteral("/patches.kso");
    mesh->setFilename(path, true);
    mesh->save(nullptr);

    // The format's outside walker frames the file; the payload is taken apart here.
    const QJsonArray root = walkRoot(path);
    QByteArray b;
    for (const QJsonValue& entry : root) {
        if (entry.toObject().value(QStringLiteral("id")).toInt() == 0x60)
            b = QByteArray::fromHex(entry.toObject().value(QStringLiteral("raw")).toString().toLatin1());
    }
    ASSERT_EQ(b.size(), 4 + 2 * 52);
    EXPECT_EQ(kyTestSectionInt(b, 0), 2);
    // The section is a 4-byte count followed by records of 52 bytes. Patch 1, field 4, which is
    // its first normal, lies at 4 + 52 + 16 = 72.
    const auto i32 = [&](int patch, int field) { return kyTestSectionInt(b, 4 + patch * 52 + field * 4); };
    // The single bytes follow the twelve ints, hence the 48; the face group comes after them at
    // 50.
    const auto u8 = [&](int patch, int at) { return int(quint8(b.at(4 + patch * 52 + 48 + at))); };
    // Vertices, normals, UVs, then flags, material, face group.
    EXPECT_EQ((std::array<int, 4>{i32(1, 0), i32(1, 1), i32(1, 2), i32(1, 3)}), (std::array<int, 4>{1, 4, 2, 2}));
    EXPECT_EQ((std::array<int, 4>{i32(1, 4), i32(1, 5), i32(1, 6), i32(1, 7)}), (std::array<int, 4>{1, 4, 2, 0}));
    EXPECT_EQ((std::array<int, 4>{i32(1, 8), i32(1, 9), i32(1, 10), i32(1, 11)}), (std::array<int, 4>{1, 4, 5, 5}));
    EXPECT_EQ(u8(1, 0), KySubDPatch::HiddenFlag);
    EXPECT_EQ(u8(1, 1), 7);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 4 + 52 + 50), 0x1234);

    unsigned int result = 1;
    auto back = load(path, &result);
    ASSERT_EQ(result, 0u);
    ASSERT_EQ(back->getNumPatches(), 2);
    for (int i = 0; i < 2; ++i) {
        const KySubDPatch a = mesh->getPatch(i);
        const KySubDPatch c = back->getPatch(i);
        EXPECT_EQ(kyVerts(a), kyVerts(c));
        EXPECT_EQ(kyUVs(a), kyUVs(c));
        EXPECT_EQ((std::array<int, 4>{c.normals[0], c.normals[1], c.normals[2], c.normals[3]}),
                  (std::array<int, 4>{a.normals[0], a.normals[1], a.normals[2], a.normals[3]}));
        EXPECT_EQ(a.flags, c.flags);
        EXPECT_EQ(a.material, c.material);
        EXPECT_EQ(a.faceGroup, c.faceGroup);
    }
    // The edge table is made when it is asked for, and the sides know their edges.
    EXPECT_EQ(back->getNumEdges(), 4 + 2 + 1);
    // Of the seven edges the quad brings four, and the triangle adds (1, 4), (2, 4) and its
    // degenerate (2, 2), while (1, 2) is shared.
    EXPECT_EQ(back->getPatch(1).edges[0], 3) << "(1, 4) after (0, 1), (0, 3), (1, 2)";

    // A UV index past the six values of the list fails the read.
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    QByteArray data = raw.readAll();
    raw.close();
    // Builds the 16 little-endian bytes of one index list as they stand in the file, so the UV
    // list can be found without working out its offset.
    const auto ints = [](std::array<int, 4> v) {
        QByteArray bytes(16, 0);
        for (int k = 0; k < 4; ++k)
            qToLittleEndian<qint32>(v[size_t(k)], bytes.data() + 4 * k);
        return bytes;
    };
    // The pattern has to occur exactly once, or the replacement below would also change bytes
    // outside the UV indices.
    ASSERT_EQ(data.count(ints({1, 4, 5, 5})), 1);
    // Index 6 is the first one past the values 0 to 5. The length stays the same, so the sections
    // still frame correctly and the index is all that is wrong.
    data.replace(ints({1, 4, 5, 5}), ints({1, 4, 5, 6}));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(data);
    raw.close();
    auto bad = load(path, &result);
    EXPECT_EQ(result, unsigned(KY_FILE_FORMAT_INVALID));
    EXPECT_EQ(bad->getNumPatches(), 0);
}

// A failed section must leave no patches at all, so that a later pass has no bad index to follow.
// The file holds three points, which makes 3 the first vertex out of range; the first case claims
// 3 * 52 bytes of patches where 52 are written.
TEST_F(KySubDMeshFile, DamagedPatchSectionsFailAndLeaveNoPatchToRead)
{
    struct Case
    {
        const char* name;
        int count;
        std::vector<std::array<int, 4>> patches;
        unsigned int result;
    } const cases[] = {
        {"count beyond the section", 3, {{0, 1, 2, 2}}, KY_SECTION_LENGTH_EXCEEDED},
        {"vertex past the end", 1, {{0, 1, 3, 3}}, KY_FILE_FORMAT_INVALID},
        {"negative vertex", 1, {{0, -1, 2, 2}}, KY_FILE_FORMAT_INVALID},
        {"sound", 1, {{0, 1, 2, 2}}, 0u},
    };
    for (const Case& c : cases) {
        const QString path = folder + QStringLiteral("/raw.kso");
        ASSERT_TRUE(kyTestWriteRawFile(path, QStringLiteral("Object Geometry"), kyTestPatchFile(c.count, c.patches)));
        unsigned int result = 1;
        auto mesh = load(path, &result);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(mesh->getNumPatches(), c.result ? 0 : 1) << c.name;
        // What a pass or a cache reads stays inside the mesh.
        mesh->subdivideCatmullClark(1);
        EXPECT_EQ(mesh->getNumPatches(), c.result ? 0 : 3) << c.name;
    }
}

// -- from polygon meshes -------------------------------------------------------------------------

TEST(KySubDFromPolyMesh, FacesBecomePatchesInOrderSharingTheUVList)
{
    KyPolyMeshBuild b(8);
    for (int i = 0; i < 8; ++i)
        b.mesh->getUVs()->appendPnt2Vec(KyVec3(float(i), 0, 0));
    // Added as quad, triangle, quad. The triangle moves to the front, but the quads keep their
    // order among themselves, although the second one has the lower material.
    b.face({0, 1, 2, 3}, {4, 5, 6, 7}, 2);
    b.face({1, 2, 3}, {1, 2, 3}, 2);
    b.face({4, 5, 6, 7}, {0, 1, 2, 3}, 0);
    b.mesh->finishEdit();
    KyTSharedPointer<KySubDMesh> subd(new KyTestSubDMesh);
    subd->fromPolyMesh(b.mesh);
    EXPECT_EQ(subd->getUVs(), b.mesh->getUVs()) << "shared, not copied";
    ASSERT_EQ(subd->getNumVertices(), 8);
    EXPECT_EQ(subd->getVertex(5), b.mesh->getVertex(5));
    ASSERT_EQ(subd->getNumPatches(), 3);
    // Triangles first, then quads.
    EXPECT_EQ(kyVerts(subd->getPatch(0)), (std::array<int, 4>{1, 2, 3, 3}));
    EXPECT_EQ(kyUVs(subd->getPatch(0)), (std::array<int, 4>{1, 2, 3, 3}));
    EXPECT_EQ(kyVerts(subd->getPatch(1)), (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(kyUVs(subd->getPatch(1)), (std::array<int, 4>{4, 5, 6, 7}));
    EXPECT_EQ(kyVerts(subd->getPatch(2)), (std::array<int, 4>{4, 5, 6, 7}));
    EXPECT_EQ(kyUVs(subd->getPatch(2)), (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(subd->getPatch(0).material, 2);
    EXPECT_EQ(subd->getPatch(1).material, 2);
    EXPECT_EQ(subd->getPatch(2).material, 0);
    EXPECT_EQ(subd->getNumMaterialGroups(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(subd->getPatch(i).faceGroup, 0);
}

// Each quad takes two corners from the front and two from the back: with n corners, quad i is (i,
// i + 1, n - 2 - i, n - 1 - i). For n = 7 that gives (0, 1, 5, 6) and (1, 2, 4, 5), and the
// corners 2, 3, 4 left over become a triangle with its last corner repeated. An even count leaves
// no triangle.
TEST(KySubDFromPolyMesh, PolygonsAreCutFromBothEnds)
{
    struct Case
    {
        int corners;
        std::vector<std::array<int, 4>> patches;
    } const cases[] = {
        {5, {{0, 1, 3, 4}, {1, 2, 3, 3}}},
        {6, {{0, 1, 4, 5}, {1, 2, 3, 4}}},
        {7, {{0, 1, 5, 6}, {1, 2, 4, 5}, {2, 3, 4, 4}}},
    };
    for (const Case& c : cases) {
        KyPolyMeshBuild b(c.corners);
        std::vector<int> verts;
        std::vector<int> uvs;
        for (int i = 0; i < c.corners; ++i) {
            verts.push_back(i);
            // UV indices are the corner plus 10, which shows that the cut picks UVs by the same
            // corners as the vertices.
            uvs.push_back(10 + i);
        }
        b.face(verts, uvs);
        b.mesh->finishEdit();
        KyTSharedPointer<KySubDMesh> subd(new KyTestSubDMesh);
        subd->fromPolyMesh(b.mesh);
        ASSERT_EQ(subd->getNumPatches(), int(c.patches.size())) << c.corners;
        for (size_t i = 0; i < c.patches.size(); ++i) {
            EXPECT_EQ(kyVerts(subd->getPatch(int(i))), c.patches[i]) << c.corners << " patch " << i;
            std::array<int, 4> uv = c.patches[i];
            for (int& u : uv)
                u += 10;
            EXPECT_EQ(kyUVs(subd->getPatch(int(i))), uv) << c.corners << " patch " << i;
        }
    }
}

namespace {

// Two quads side by side on vertices 0..5, materials 0 and 1, UV index = vertex index, and a UV
// set that gives vertex 1 a second value on facet 1.
struct KySubDAlternateFixture
{
    // The second face goes in through a further edit on a finished mesh. It must have material 1,
    // as the per-material test relies on two material groups.
    KySubDAlternateFixture()
    {
        mesh = kyTestSubDMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                              {{{0, 1, 2, 3}, {0, 1, 2, 3}}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
        mesh->beginEdit();
        mesh->activateMaterial(1);
        mesh->addFace(1, 1, 4, 4, 5, 5, 2, 2);
        mesh->finishEdit();
        set = new KyVertexMap(KyMap::FLOAT2_MAP);
        for (int v = 0; v < 6; ++v)
            set->appendPnt2Vec(KyVec3(0.1f * float(v), 0.5f, 0));
        const float second[2] = {0.9f, 0.9f};
        // Vertex 1 now reads (0.9, 0.9) on facet 1, the second quad, and (0.1, 0.5) elsewhere.
        set->addDctPnt2Value(1, 1, second);
    }

    KyTSharedPointer<KyTestSubDMesh> mesh;
    KyTSharedPointer<KyVertexMap> set;
};

} // namespace

// A null set gives a mesh on the source's own UVs. A real one becomes the result's UV list itself,
// with the patch indices rewritten to fit it. The positions can stay shared, but the rewritten
// indices must not reach the source's patches.
TEST(KySubDAlternateUVs, OneSetForAllPatches)
{
    KySubDAlternateFixture f;
    KyMap* ownUVs = f.mesh->getUVs();
    KyTSharedPointer<KySubDMesh> plain(f.mesh->createAlternateUVMesh(static_cast<const KyVertexMap*>(nullptr)));
    EXPECT_EQ(plain->getUVs(), ownUVs);
    EXPECT_EQ(kyUVs(plain->getPatch(1)), (std::array<int, 4>{1, 4, 5, 2}));

    KyTSharedPointer<KySubDMesh> alt(f.mesh->createAlternateUVMesh(f.set.getPointer()));
    EXPECT_EQ(alt->getUVs(), f.set.getPointer());
    EXPECT_EQ(alt->getVerticesPtr(), f.mesh->getVerticesPtr()) << "the positions are shared";
    const int onFacet0 = alt->getPatch(0).uvs[1];
    const int onFacet1 = alt->getPatch(1).uvs[0];
    EXPECT_NE(onFacet0, onFacet1) << "vertex 1 has a value of its own on facet 1";
    EXPECT_EQ(f.set->getPnt2Vec(onFacet1), KyVec3(0.9f, 0.9f, 0));
    // The source keeps its UV list and indices.
    EXPECT_EQ(f.mesh->getUVs(), ownUVs);
    EXPECT_EQ(kyUVs(f.mesh->getPatch(1)), (std::array<int, 4>{1, 4, 5, 2}));
}

// The list needs one entry per material group, in group order, and a null entry keeps the mesh's
// own UVs for that material. With two groups, a list of one item warns and yields a mesh with its
// UVs unchanged.
TEST(KySubDAlternateUVs, OneSetPerMaterial)
{
    KySubDAlternateFixture f;
    {
        KyMessageCatcher catcher;
        KyTSharedPointer<KySubDMesh> wrong(f.mesh->createAlternateUVMesh(QList<KyVertexMap*>{f.set.getPointer()}));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral(
            "UV Set iterator passed to KySubDMesh::createAlternateUVMesh() must have the same number of items as the material group list.")));
        EXPECT_EQ(wrong->getUVs(), f.mesh->getUVs());
        EXPECT_EQ(kyUVs(wrong->getPatch(1)), (std::array<int, 4>{1, 4, 5, 2}));
    }
    // Material 0 keeps its own UVs, material 1 takes the set.
    KyTSharedPointer<KySubDMesh> alt(f.mesh->createAlternateUVMesh(QList<KyVertexMap*>{nullptr, f.set.getPointer()}));
    const KyMap* uvs = alt->getUVs();
    ASSERT_NE(uvs, nullptr);
    // Values from two sources have to stand in one list, so the result cannot use the source's
    // list as it is.
    EXPECT_NE(uvs, f.mesh->getUVs());
    const KyVec3 expect0[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Patch 1 has the vertices 1, 4, 5, 2. Vertex 1 reads its facet value (0.9, 0.9), the others
    // (0.1 * v, 0.5), such as (0.4, 0.5) for vertex 4.
    const KyVec3 expect1[4] = {{0.9f, 0.9f, 0}, {0.4f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.2f, 0.5f, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(uvs->getPnt2Vec(alt->getPatch(0).uvs[k]), expect0[k]) << k;
        EXPECT_EQ(uvs->getPnt2Vec(alt->getPatch(1).uvs[k]), expect1[k]) << k;
    }
    EXPECT_EQ(kyUVs(f.mesh->getPatch(1)), (std::array<int, 4>{1, 4, 5, 2}));
}
