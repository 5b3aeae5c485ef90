// Polygon mesh files: the face sections as python's struct reads them, the two older layouts, and
// damaged sections, which either fail the read or leave an empty mesh.
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyguid.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypolymeshtestaccess.h"
#include "kyshapestestclasses.h"
#include "kytestsections.h"
#include "kytesthome.h"

#include "shapes/kyfacegroup.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "kytestbytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Returns the first section with that id as a pointer into the list it was given, so the pointer
// holds only while that list lives unchanged. A null answer is a result in its own right: tests
// use it to show that a section was not written.
const KyTestSection* kyTestFind(const QList<KyTestSection>& sections, int id)
{
    for (const KyTestSection& s : sections) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// Writes the vertex section: the count, then three floats a vertex. Vertex i lies at (i, 0, 1), so
// three points are (0, 0, 1), (1, 0, 1) and (2, 0, 1). They lie on one line, which does no harm
// here because the tests that use them look at indices and counts, not at the faces' shape.
void kyTestPoints(KyOutFile& out, int n)
{
    out.startSection(0x50);
    out.writeInt(n);
    for (int i = 0; i < n; ++i) {
        out.writeFloat(float(i));
        out.writeFloat(0);
        out.writeFloat(1);
    }
    out.endSection();
}

// One fixed-size face section (0x55/0x56 with the extra byte, 0x59/0x5A without).
void kyTestFaces(KyOutFile& out, short id, int count, const std::vector<std::vector<int>>& faces, bool narrow,
                 bool extra, const std::vector<int>& materials = {})
{
    out.startSection(id);
    // The count goes out as given and need not match the faces that follow, which lets a test
    // claim 5000000 faces and write one.
    out.writeInt(count);
    out.writeBool(narrow);
    for (size_t f = 0; f < faces.size(); ++f) {
        for (int v : faces[f]) {
            // A narrow corner takes 2 + 4 bytes and a wide one 4 + 4: the flag changes the width
            // of the vertex index, while the UV index stays an int. A vertex of -1 written narrow
            // becomes 0xFFFF.
            if (narrow)
                out.writeShort(short(v));
            else
                out.writeInt(v);
            out.writeInt(0);
        }
        // The value 99 is unlike the materials the tests pass, so a reader that took this byte for
        // the material would show up in the material checks.
        if (extra)
            out.writeUChar(99);
        // Faces beyond the end of materials get 0, so a caller may leave the list out.
        out.writeUChar(uchar(f < materials.size() ? materials[f] : 0));
    }
    out.endSection();
}

// Gives each test an application core and a mesh folder. save() lets a mesh write itself and
// load() reads a file into a fresh mesh. loadRaw() first writes a file from sections the test
// spells out, so old layouts and damaged counts go through the same read as a saved mesh.
class KyPolyMeshFile : public testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<KyAppTestCore>();
        // A failed ASSERT in SetUp() makes googletest skip the test body, so no test runs without
        // the core or the folder.
        ASSERT_TRUE(core->init());
        folder = KyTestHome::path() + QStringLiteral("/content/meshes");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QString save(KyPolyMesh& mesh, const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        KyPolyMeshTestAccess::setFilename(mesh, path, true);
        mesh.save(nullptr);
        return path;
    }

    // The mesh is returned whatever the read reported, because the tests also check what a failed
    // read leaves behind. Each call makes a new mesh, so nothing from an earlier load of the same
    // path can be in it.
    KyTSharedPointer<KyPolyMesh> load(const QString& path, unsigned int* result)
    {
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        KyPolyMeshTestAccess::setFilename(*mesh, path, false);
        *result = mesh->loadFromFile();
        return mesh;
    }

    KyTSharedPointer<KyPolyMesh> loadRaw(const std::function<void(KyOutFile&)>& body, unsigned int* result)
    {
        const QString path = folder + QStringLiteral("/raw.kso");
        EXPECT_TRUE(kyTestWriteRawFile(path, QStringLiteral("Object Geometry"), body));
        return load(path, result);
    }

    std::unique_ptr<KyAppTestCore> core;
    QString folder;
};

} // namespace

TEST_F(KyPolyMeshFile, OneTriangleWritesExactlyTheCurrentFaceSections)
{
    KyPolyMeshBuild b(3);
    for (int i = 0; i < 3; ++i) {
        const float uv[2] = {float(i), 1};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    b.face({0, 1, 2}, {0, 1, 2});
    b.mesh->finishEdit();
    const KyTestSectionFile file = kyTestReadSections(save(*b.mesh, QStringLiteral("tri.kso")));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // Stays -1 if there is no section 0x51, which the ASSERT below catches before mid() is called.
    // Otherwise it is the index just past the last such section, where the face sections are
    // expected to start.
    int after = -1;
    for (int i = 0; i < file.root.size(); ++i) {
        if (file.root[i].id == 0x51)
            after = i + 1;
    }
    ASSERT_GT(after, 0);
    const QList<KyTestSection> faces = file.root.mid(after);
    // An exact count, so that an added or dropped section fails here and not in a reader
    // elsewhere. The ids below are decimal: 92, 89, 90 and 91 are 0x5C, 0x59, 0x5A and 0x5B.
    ASSERT_EQ(faces.size(), 4);
    EXPECT_EQ(faces[0].id, 92);
    EXPECT_EQ(kyTestSectionString(faces[0].payload), QStringLiteral("Base"));
    EXPECT_EQ(faces[1].id, 89);
    // One triangle in 24 bytes: the count (4), the narrow flag (1), three corners of a short
    // vertex and an int UV index (3 * 6), and the material (1).
    EXPECT_EQ(faces[1].payload.toHex(),
              KyTestBytes().i32(1).u8(1).i16(0).i32(0).i16(1).i32(1).i16(2).i32(2).u8(0).bytes.toHex());
    EXPECT_EQ(faces[2].id, 90);
    // A list with no faces is still written, as a count of 0 and the narrow flag.
    EXPECT_EQ(faces[2].payload.toHex(), KyTestBytes().i32(0).u8(1).bytes.toHex());
    EXPECT_EQ(faces[3].id, 91);
    EXPECT_EQ(faces[3].payload.toHex(), KyTestBytes().i32(0).u8(1).bytes.toHex());
    // Section 88 (0x58) holds the face groups, and this mesh has none.
    EXPECT_EQ(kyTestFind(file.root, 88), nullptr);
}

TEST_F(KyPolyMeshFile, VertexIndicesAreShortBelow32767VerticesAndGroupsFollowTheFaces)
{
    // The two counts lie on either side of the switch. The choice goes by the number of vertices
    // and not by the largest index: with 32767 vertices the last index is 32766, which would still
    // fit a short, yet the wide form is expected.
    for (int n : {32766, 32767}) {
        SCOPED_TRACE(n);
        std::vector<KyVec3> points(size_t(n), KyVec3(0, 0, 0));
        points[size_t(n - 1)] = KyVec3(1, 2, 3);
        KyPolyMeshBuild b(points);
        // The group is opened before the faces are added, and all three faces are expected in it
        // after the read.
        b.group(QStringLiteral("g"));
        // One face for each of the three lists, and each ends in vertex n - 1, so the largest
        // index passes through the triangle, quad and polygon sections.
        b.face({0, 1, n - 1}, {}, 4);
        b.face({0, 1, 2, n - 1});
        b.face({0, 1, 2, 3, n - 1});
        b.mesh->finishEdit();
        const QString path = save(*b.mesh, QStringLiteral("w%1.kso").arg(n));
        const KyTestSectionFile file = kyTestReadSections(path);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        const bool wide = n == 32767;
        const int corner = wide ? 8 : 6;
        const KyTestSection* tris = kyTestFind(file.root, 89);
        const KyTestSection* polys = kyTestFind(file.root, 91);
        ASSERT_TRUE(tris && polys);
        EXPECT_EQ(int(quint8(tris->payload.at(4))), wide ? 0 : 1);
        // 5 bytes of count and flag, three corners, one material byte: 5 + 18 + 1 = 24 narrow, 5 +
        // 24 + 1 = 30 wide.
        EXPECT_EQ(tris->payload.size(), 5 + 3 * corner + 1);
        // A polygon also stores its number of corners as an int, hence the extra 4: 40 bytes
        // narrow, 50 wide.
        EXPECT_EQ(polys->payload.size(), 5 + 4 + 5 * corner + 1);
        // Offset of the triangle's third corner, past the 5 leading bytes and two corners: 17
        // narrow, 21 wide. A corner starts with its vertex index, so the value read there must be
        // n - 1.
        const int last = 5 + 2 * corner;
        EXPECT_EQ(wide ? kyTestSectionInt(tris->payload, last) : qFromLittleEndian<qint16>(tris->payload.constData() + last),
                  n - 1);
        ASSERT_NE(kyTestFind(file.root, 88), nullptr);

        // Starts at 1 so that 0 can only come from the read itself.
        unsigned int result = 1;
        KyTSharedPointer<KyPolyMesh> back = load(path, &result);
        ASSERT_EQ(result, 0u);
        ASSERT_EQ(back->getNumTris(), 1);
        EXPECT_EQ(back->getTri(0).edges[2].vertIdx, n - 1);
        EXPECT_EQ(back->getTri(0).material, 4);
        EXPECT_EQ(back->getPoly(0).numEdges, 5);
        // A corner in the file holds a vertex and a UV index but no normal index. After the read
        // the normal index equals the vertex index.
        EXPECT_EQ(back->getPoly(0).edges[4].normIdx, n - 1);
        ASSERT_EQ(back->getNumFaceGroups(), 1);
        EXPECT_EQ(back->getFaceGroup(0)->getNumFaces(), 3);
        // Groups run from 0 to the highest material in use. The triangle has material 4, so there
        // are five, although 1 to 3 have no faces.
        EXPECT_EQ(back->getNumMaterialGroups(), 5);
    }
}

TEST_F(KyPolyMeshFile, AMeshNeverEditedWritesNoFacesAndReadsBackWithTheDefaultSet)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    mesh->addVertex(1, 2, 3);
    const QString path = save(*mesh, QStringLiteral("bare.kso"));
    const KyTestSectionFile file = kyTestReadSections(path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // Sections 0x53 to 0x5C are the ids of the face and group data in the old and current layouts.
    // None of them may appear, not even as an empty list.
    for (const KyTestSection& s : file.root)
        EXPECT_FALSE(s.id >= 0x53 && s.id <= 0x5C) << s.id;
    EXPECT_EQ(kyTestFind(file.root, 0x41), nullptr);
    unsigned int result = 1;
    KyTSharedPointer<KyPolyMesh> back = load(path, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(back->getNumTris() + back->getNumQuads() + back->getNumPolys(), 0);
    EXPECT_EQ(back->getNumNormals(), 0);
    // The set is there although the file named none: the read supplies it.
    EXPECT_EQ(back->getNumUVSets(), 1);
}

TEST_F(KyPolyMeshFile, TheOlderLayoutsReadIntoTheThreeLists)
{
    unsigned int result = 1;
    // The layout with one more byte a face: the second byte is the material.
    KyTSharedPointer<KyPolyMesh> bc = loadRaw(
        [](KyOutFile& out) {
            kyTestPoints(out, 4);
            // The quads are written narrow and the triangle wide, so the flag has to be read for
            // each section and not once for the file.
            kyTestFaces(out, 0x56, 2, {{0, 1, 2, 3}, {3, 2, 1, 0}}, true, true, {7, 2});
            kyTestFaces(out, 0x55, 1, {{0, 1, 2}}, false, true, {1});
        },
        &result);
    EXPECT_EQ(result, 0u);
    ASSERT_EQ(bc->getNumQuads(), 2);
    EXPECT_EQ(bc->getQuad(0).material, 7);
    EXPECT_EQ(bc->getQuad(1).material, 2);
    EXPECT_EQ(bc->getQuad(1).edges[0].vertIdx, 3);
    EXPECT_EQ(bc->getTri(0).material, 1);
    // The highest material is 7, on the first quad, so groups 0 to 7 exist.
    EXPECT_EQ(bc->getNumMaterialGroups(), 8);

    // The oldest layout: faces of 3, 4, 5 and 3 corners in one section, groups by face number.
    KyMessageCatcher messages;
    KyTSharedPointer<KyPolyMesh> beta = loadRaw(
        [](KyOutFile& out) {
            kyTestPoints(out, 6);
            out.startSection(0x53);
            out.writeInt(6);
            out.writeBool(true);
            // Numbered as stored, these faces become triangle 0, quad 0, polygon 0, triangle 1, a
            // skipped face and triangle 2. Each list counts for itself, so a face's number in the
            // file is not its index in its list.
            const std::vector<std::vector<int>> faces = {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}, {3, 4, 5}, {1, 2}, {5, 4, 3}};
            for (const auto& f : faces) {
                out.writeUChar(uchar(f.size()));
                for (int v : f) {
                    out.writeShort(short(v));
                    out.writeInt(0);
                }
                // Two bytes close a face, and the second is the material. It is set to the corner
                // count here, so the highest kept material is 5 and the mesh ends with six groups.
                out.writeUChar(0);
                out.writeUChar(uchar(f.size()));
            }
            out.endSection();
            out.startSection(0x54);
            out.writeInt(1);
            out.writeBool(true);
            out.writeString(QStringLiteral("g"));
            out.writeInt(3);
            // Face 1 is quad 0 and face 3 is triangle 1. Face 4 is the skipped one and drops out
            // of the group. If group numbers counted only the kept faces, 4 would wrongly bring in
            // the last triangle.
            for (short number : {1, 3, 4})
                out.writeShort(number);
            out.endSection();
        },
        &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(beta->getNumTris(), 3);
    EXPECT_EQ(beta->getNumQuads(), 1);
    EXPECT_EQ(beta->getNumPolys(), 1);
    EXPECT_EQ(beta->getPoly(0).numEdges, 5);
    EXPECT_EQ(beta->getTri(2).edges[0].vertIdx, 5) << "the face of two corners takes no place";
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("1 faces of fewer than three corners skipped in KyPolyMesh::loadBetaFaceSection().")));
    ASSERT_EQ(beta->getNumFaceGroups(), 1);
    KyFaceGroup* g = beta->getFaceGroup(0);
    EXPECT_EQ(g->getNumQuads(), 1);
    EXPECT_EQ(g->getQuad(0), 0);
    EXPECT_EQ(g->getNumTris(), 1);
    EXPECT_EQ(g->getTri(0), 1);
    EXPECT_EQ(g->getNumPolys(), 0);
    EXPECT_EQ(beta->getNumMaterialGroups(), 6);
}

TEST_F(KyPolyMeshFile, DamagedFaceSectionsFailTheReadAndLeaveTheMeshEmpty)
{
    struct Case
    {
        const char* name;
        // The exact result of loadFromFile(), where 0 is success. Some odd input is expected to
        // read with 0, such as a negative count.
        unsigned int error;
        int tris; // faces kept; -1 for an emptied mesh (no vertices either)
        std::function<void(KyOutFile&)> body;
        // Null where no particular warning is looked for.
        const char* warning = nullptr;
    };
    // Writes a section of one group "g" with the given triangle numbers. Each kind of face has its
    // own count and narrow flag, unlike the old group section 0x54, where one flag stands before
    // the names.
    const auto groups = [](KyOutFile& out, std::vector<short> tris) {
        out.startSection(0x58);
        out.writeInt(1);
        out.writeString(QStringLiteral("g"));
        out.writeInt(int(tris.size()));
        out.writeBool(true);
        out.writeShorts(tris.data(), int(tris.size()));
        // The other two kinds follow as empty lists, each still with its count and flag.
        for (int kind = 0; kind < 2; ++kind) {
            out.writeInt(0);
            out.writeBool(true);
        }
        out.endSection();
    };
    // Writes one narrow polygon. The vertices run 0, 1, 2, 0, 1, 2 and so on, so they stay inside
    // three points however many corners are asked for, and the corner count alone decides the
    // case: 255 is accepted, while 2 and 256 are refused.
    const auto polys = [](KyOutFile& out, short id, int corners, bool extra) {
        out.startSection(id);
        out.writeInt(1);
        out.writeBool(true);
        out.writeInt(corners);
        for (int c = 0; c < corners; ++c) {
            out.writeShort(short(c % 3));
            out.writeInt(0);
        }
        if (extra)
            out.writeUChar(0);
        out.writeUChar(0);
        out.endSection();
    };
    // Two kinds of failure are told apart. A count too large for its section stops the read but
    // leaves the points: 5000000 narrow triangles of 19 bytes need 95000000 bytes, and the section
    // holds 24. An index or corner count that makes no sense empties the whole mesh.
    const Case cases[] = {
        {"sound", 0, 2, [](KyOutFile& out) { kyTestPoints(out, 3); kyTestFaces(out, 0x59, 2, {{0, 1, 2}, {2, 1, 0}}, true, false); }},
        {"a count beyond the section", KY_SECTION_LENGTH_EXCEEDED, 0,
         [](KyOutFile& out) { kyTestPoints(out, 3); kyTestFaces(out, 0x59, 5000000, {{0, 1, 2}}, true, false); }},
        {"a polygon count beyond the section", KY_SECTION_LENGTH_EXCEEDED, 0,
         [](KyOutFile& out) { kyTestPoints(out, 3); kyTestFaces(out, 0x5B, 100000000, {}, false, false); }},
        {"a negative count", 0, 0,
         [](KyOutFile& out) { kyTestPoints(out, 3); kyTestFaces(out, 0x59, -3, {}, true, false); },
         "Count less than 0 specifed in KyTArray::setCount()"},
        {"0xFFFF is vertex -1", KY_FILE_FORMAT_INVALID, -1,
         [](KyOutFile& out) { kyTestPoints(out, 3); kyTestFaces(out, 0x59, 1, {{0, 1, -1}}, true, false); }},
        {"a vertex past the list", KY_FILE_FORMAT_INVALID, -1,
         [](KyOutFile& out) { kyTestPoints(out, 3); kyTestFaces(out, 0x5A, 1, {{0, 1, 2, 3}}, false, false); }},
        {"a polygon of two corners", KY_FILE_FORMAT_INVALID, -1,
         [&](KyOutFile& out) { kyTestPoints(out, 3); polys(out, 0x5B, 2, false); }},
        {"a polygon of 256 corners", KY_FILE_FORMAT_INVALID, -1,
         [&](KyOutFile& out) { kyTestPoints(out, 3); polys(out, 0x57, 256, true); }},
        {"a sound polygon of the older layout", 0, 0, [&](KyOutFile& out) { kyTestPoints(out, 3); polys(out, 0x57, 255, true); }},
        {"a group naming a missing triangle", KY_FILE_FORMAT_INVALID, -1,
         [&](KyOutFile& out) {
             kyTestPoints(out, 3);
             kyTestFaces(out, 0x59, 1, {{0, 1, 2}}, true, false);
             // The mesh has one triangle, number 0, so the group's number 1 names nothing.
             groups(out, {0, 1});
         }},
        {"group numbers sorted and once each", 0, 2,
         [&](KyOutFile& out) {
             kyTestPoints(out, 3);
             kyTestFaces(out, 0x59, 2, {{0, 1, 2}, {1, 2, 0}}, true, false);
             // Numbers out of order and one twice: 1, 0, 1 must come back as 0, 1.
             groups(out, {1, 0, 1});
         }},
        {"an old group naming a missing face", KY_FILE_FORMAT_INVALID, -1,
         [](KyOutFile& out) {
             kyTestPoints(out, 3);
             out.startSection(0x53);
             out.writeInt(1);
             out.writeBool(true);
             out.writeUChar(3);
             for (short v : {0, 1, 2}) {
                 out.writeShort(v);
                 out.writeInt(0);
             }
             out.writeUChar(0);
             out.writeUChar(0);
             out.endSection();
             out.startSection(0x54);
             out.writeInt(1);
             out.writeBool(true);
             out.writeString(QStringLiteral("g"));
             out.writeInt(1);
             // The old layout numbers faces across the whole section. One face is stored, number
             // 0, so 1 is past the end.
             out.writeShort(1);
             out.endSection();
         }},
        {"an empty UV list leaves UV indices unused", 0, 1,
         [](KyOutFile& out) {
             kyTestPoints(out, 3);
             out.startSection(0x59);
             out.writeInt(1);
             out.writeBool(true);
             for (short v : {0, 1, 2}) {
                 out.writeShort(v);
                 // UV indices 40, 41 and 42 with no UV list in the file. The read accepts them,
                 // whereas an index past a list that has values fails it.
                 out.writeInt(40 + v);
             }
             out.writeUChar(0);
             out.endSection();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A catcher for each case, so that a warning from an earlier one cannot satisfy this one.
        KyMessageCatcher messages;
        unsigned int result = 1;
        KyTSharedPointer<KyPolyMesh> mesh = loadRaw(c.body, &result);
        EXPECT_EQ(result, c.error);
        if (c.tris < 0) {
            EXPECT_EQ(mesh->getNumVertices(), 0);
            EXPECT_EQ(mesh->getNumTris() + mesh->getNumQuads() + mesh->getNumPolys(), 0);
            EXPECT_EQ(mesh->getNumFaceGroups(), 0);
        } else {
            EXPECT_EQ(mesh->getNumVertices(), 3);
            EXPECT_EQ(mesh->getNumTris(), c.tris);
            // One normal for each vertex, also in the cases where no face was kept.
            EXPECT_EQ(mesh->getNumNormals(), 3);
        }
        if (c.warning)
            EXPECT_TRUE(messages.hasWarning(QString::fromLatin1(c.warning)));
        if (mesh->getNumFaceGroups() == 1) {
            const KyFaceGroup* g = mesh->getFaceGroup(0);
            ASSERT_EQ(g->getNumTris(), 2);
            EXPECT_EQ(g->getTri(0), 0);
            EXPECT_EQ(g->getTri(1), 1);
        }
    }
}

TEST_F(KyPolyMeshFile, AUVIndexOutsideTheListFailsTheRead)
{
    KyPolyMeshBuild b(3);
    for (int i = 0; i < 3; ++i) {
        const float uv[2] = {float(i), 0};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    b.face({0, 1, 2}, {0, 1, 2});
    b.mesh->finishEdit();
    // The UV list goes to a file of its own beside the mesh, named from the mesh's path.
    b.mesh->setStorablePaths(QStringLiteral("meshes/"));
    const QString path = b.mesh->getFullFilename();
    b.mesh->save(nullptr);
    unsigned int result = 1;
    KyTSharedPointer<KyPolyMesh> sound = load(path, &result);
    ASSERT_EQ(result, 0u);
    EXPECT_EQ(sound->getNumTris(), 1);
    // Three values, so 2 is the last index allowed and 3 is the first one outside. The sound read
    // before the patch shows that the later failure comes from the patched index.
    ASSERT_EQ(sound->getUVs()->getNumValues(), 3);

    // The last corner's UV index, patched in place from 2 to 3.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    // Seven bytes: the short vertex 2, the int UV index 2 and the material 0 that follows the last
    // corner.
    const QByteArray corner = KyTestBytes().i16(2).i32(2).u8(0).bytes;
    // replace() changes each match it finds, so there must be exactly one. The new bytes have the
    // same length, which leaves the section lengths in the file right.
    ASSERT_EQ(data.count(corner), 1);
    data.replace(corner, KyTestBytes().i16(2).i32(3).u8(0).bytes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    // load() makes a new mesh, so the patched file is parsed although the sound mesh is still
    // held.
    KyTSharedPointer<KyPolyMesh> bad = load(path, &result);
    EXPECT_EQ(result, unsigned(KY_FILE_FORMAT_INVALID));
    EXPECT_EQ(bad->getNumTris(), 0);
    EXPECT_EQ(bad->getNumVertices(), 0);
}

TEST_F(KyPolyMeshFile, TheFactoryStandsBetweenPolygonShapesAndPropertyLinks)
{
    int at = -1;
    for (int i = 0; i < KyApp::getNumClassFactories(); ++i) {
        if (KyApp::getClassFactory(i)->classID() == KyGUID::fromLegacyClassID(1553))
            at = i;
    }
    // The table below starts three places before the polygon mesh, so there must be at least three
    // factories in front. This also catches a factory that was not found, which leaves -1.
    ASSERT_GT(at, 2);
    // Objects, the subdivided figure's object and polygon shapes come before it; the
    // multi-resolution shape and mesh, the subdivision shapes and mesh follow it, then the warp
    // field's four classes and the property links.
    const int around[] = {16, 17, 32, 1553, 36, 1556, 33, 34, 35, 1555, 1968, 1969, 1970, 2068, 48};
    // Entry 3 of the table is the polygon mesh itself, so entry k stands at at - 3 + k: the table
    // covers three factories before it and eleven after it.
    for (int k = 0; k < int(std::size(around)); ++k)
        EXPECT_EQ(KyApp::getClassFactory(at - 3 + k)->classID(), KyGUID::fromLegacyClassID(around[k])) << k;
    std::unique_ptr<QObject> shape(KyApp::getClassFactory(at - 1)->createInstance());
    EXPECT_NE(qobject_cast<KyPolyShape*>(shape.get()), nullptr);
    // If the instance were of another class the cast would give null, and the ASSERT stops the
    // test before the name is read.
    KyTSharedPointer<KyPolyMesh> mesh(qobject_cast<KyPolyMesh*>(KyApp::getClassFactory(at)->createInstance()));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->objectName(), QStringLiteral("geometry"));
}
