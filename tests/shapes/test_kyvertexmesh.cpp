// Vertex meshes: positions, groups, transforms, the cached box, sharing, and their file sections
// as python's struct reads them, sound and damaged.
#include "base/kyerrorcodes.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kytsharedpointer.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyshapestestclasses.h"
#include "kytestsections.h"
#include "kytesthome.h"
#include "shapes/kyvertexgroup.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Vertex i lies at (i, 2i, -i), so vertex 2 is (2, 4, -2) and each axis differs. The tests below
// write such points out as literals and depend on this formula. With n = 0 the mesh has no
// vertices.
KyTSharedPointer<KyTestVertexMesh> kyTestMesh(int n)
{
    KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
    for (int i = 0; i < n; ++i)
        mesh->addVertex(float(i), float(2 * i), float(-i));
    return mesh;
}

// A read that finds nothing leaves the storable unchanged, whatever it was before.
void kyTestClearChanged(KyTestVertexMesh& mesh)
{
    // The result of the read is dropped. The vertices stay in the mesh, since callers go on to
    // transform and read them.
    mesh.setFilename(KyTestHome::path() + QStringLiteral("/none/x.kso"), false);
    mesh.loadFromFile();
}

// Copies the positions in index order, so that a whole mesh can be compared with a literal list in
// one check.
std::vector<KyVec3> kyTestPoints(const KyVertexMesh& mesh)
{
    std::vector<KyVec3> out;
    for (int i = 0; i < mesh.getNumVertices(); ++i)
        out.push_back(mesh.getVertex(i));
    return out;
}

} // namespace

// Each case applies one transform to a new mesh and checks the changed mark, the signal count, one
// moved point and the box. The first five cases move nothing, so they must leave the mark clear.
TEST(KyVertexMesh, IdentityTransformsLeaveTheMeshUnmarked)
{
    struct Case
    {
        const char* name;
        std::function<void(KyVertexMesh&)> apply;
        bool changes;
        KyVec3 point2; // where (2, 4, -2) goes
    };
    // A quarter turn about z. The rotate case captures it by reference, so it has to outlive the
    // table. Its expected point comes from multVec(), so the case holds rotate() to agree with
    // that method.
    KyQuat quarter;
    quarter.setValue(KyVec3(0, 0, 1), float(M_PI / 2));
    const Case cases[] = {
        {"translate by zero", [](KyVertexMesh& m) { m.translate(KyVec3(0, 0, 0)); }, false, KyVec3(2, 4, -2)},
        {"scale by one", [](KyVertexMesh& m) { m.scale(1.0f); }, false, KyVec3(2, 4, -2)},
        {"scale by ones", [](KyVertexMesh& m) { m.scale(KyVec3(1, 1, 1)); }, false, KyVec3(2, 4, -2)},
        {"identity matrix", [](KyVertexMesh& m) { m.transform(KyMatrix3()); }, false, KyVec3(2, 4, -2)},
        {"identity rotation", [](KyVertexMesh& m) { m.rotate(KyQuat()); }, false, KyVec3(2, 4, -2)},
        {"scale z by two", [](KyVertexMesh& m) { m.scale(KyVec3(1, 1, 2)); }, true, KyVec3(2, 4, -4)},
        {"scale by three", [](KyVertexMesh& m) { m.scale(3.0f); }, true, KyVec3(6, 12, -6)},
        {"translate", [](KyVertexMesh& m) { m.translate(KyVec3(1, 0, 0.5f)); }, true, KyVec3(3, 4, -1.5f)},
        {"rotate", [&](KyVertexMesh& m) { m.rotate(quarter); }, true, quarter.multVec(KyVec3(2, 4, -2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyTSharedPointer<KyTestVertexMesh> mesh = kyTestMesh(3);
        // Asking for the box before the transform gives the mesh a chance to cache it. A transform
        // that moved points but kept the old box would then fail the comparison below.
        const KyBox3 before = mesh->getBoundingBox();
        // This has to come after the mesh is built and before the transform, so that hasChanged()
        // reports on the transform alone.
        kyTestClearChanged(*mesh);
        int topology = 0;
        // Connected after the vertices were added, so only signals from the transform are counted.
        // Moving points adds and removes none, and zero signals are expected even where the points
        // move.
        QObject::connect(mesh.getPointer(), &KyVertexMesh::topologyChanged, [&] { ++topology; });
        c.apply(*mesh);
        EXPECT_EQ(mesh->hasChanged(), c.changes);
        EXPECT_EQ(topology, 0);
        const KyVec3 p = mesh->getVertex(2);
        // The tolerance allows for float rounding, which the rotation in particular brings in.
        EXPECT_NEAR(p.x, c.point2.x, 1e-5f);
        EXPECT_NEAR(p.y, c.point2.y, 1e-5f);
        EXPECT_NEAR(p.z, c.point2.z, 1e-5f);
        // The box follows the moved points, and stays where nothing moved.
        KyBox3 expected;
        for (int i = 0; i < 3; ++i)
            expected.include(mesh->getVertex(i));
        EXPECT_EQ(mesh->getBoundingBox().getMin(), expected.getMin());
        EXPECT_EQ(mesh->getBoundingBox().getMax(), expected.getMax());
        if (!c.changes)
            EXPECT_EQ(before.getMax(), mesh->getBoundingBox().getMax());
    }
}

// The box is read after each change, so a box kept from the step before would give the wrong
// corner at the next check.
TEST(KyVertexMesh, TheCachedBoxFollowsEveryChangeOfThePoints)
{
    KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
    // With no vertices, both corners of the box are the origin.
    EXPECT_EQ(mesh->getBoundingBox().getMin(), KyVec3(0, 0, 0));
    EXPECT_EQ(mesh->getBoundingBox().getMax(), KyVec3(0, 0, 0));
    mesh->addVertex(5, 6, 7);
    // The minimum is the vertex itself. If the origin reported for the empty mesh had stayed in
    // the box, this would be (0, 0, 0).
    EXPECT_EQ(mesh->getBoundingBox().getMin(), KyVec3(5, 6, 7)) << "after addVertex";
    mesh->addVertex(-1, 8, 0);
    EXPECT_EQ(mesh->getBoundingBox().getMin(), KyVec3(-1, 6, 0));
    mesh->translate(KyVec3(1, 1, 1));
    // The points (5, 6, 7) and (-1, 8, 0) have the maximum (5, 8, 7), which moves by one on each
    // axis to (6, 9, 8).
    EXPECT_EQ(mesh->getBoundingBox().getMax(), KyVec3(6, 9, 8)) << "after translate";
    KyTSortedArray<int> first;
    // Index 1 is the second vertex, now at (0, 9, 1). Removing it leaves only (6, 7, 8), so the
    // minimum has to grow again.
    first.add(1);
    mesh->removeVertices(first);
    EXPECT_EQ(mesh->getBoundingBox().getMin(), KyVec3(6, 7, 8)) << "after removeVertices";
    // The temporary mesh lives only until the end of this statement. The box is kept as a value,
    // so it can be checked afterwards.
    const KyOrientedBox3 empty = KyTSharedPointer<KyTestVertexMesh>(new KyTestVertexMesh)
                                     ->getOrientedBox(KyVec3(1, 1, 1), KyQuat(), KyVec3(1, 1, 1));
    EXPECT_FALSE(empty.isEmpty()) << "an empty mesh's oriented box holds the origin";
    EXPECT_EQ(empty.getCorner(0), KyVec3(0, 0, 0));
}

TEST(KyVertexMesh, GroupsReceiveNewVerticesWhileActive)
{
    KyTSharedPointer<KyTestVertexMesh> mesh = kyTestMesh(2);
    mesh->activateVertexGroup(QStringLiteral("head"));
    mesh->activateVertexGroup(QStringLiteral("head"));
    mesh->activateVertexGroup(QStringLiteral("neck"));
    EXPECT_EQ(mesh->getNumVertexGroups(), 2);
    EXPECT_EQ(mesh->getNumActiveVertexGroups(), 2) << "the same new name twice makes one group, active once";
    // The mesh began with vertices 0 and 1, so the new one has index 2 and joins both active
    // groups.
    const int index = mesh->addVertex(KyVec3(1, 1, 1));
    EXPECT_EQ(index, 2);
    for (int g = 0; g < 2; ++g) {
        const KyVertexGroup* group = mesh->getVertexGroup(g);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getOwner(), mesh.getPointer());
        EXPECT_EQ(group->count(), 1);
        EXPECT_EQ(group->getIndex(0), 2);
    }
    // Deactivating stops the group from receiving vertices but keeps it in the mesh at index 0.
    // The next vertex goes to "neck" alone, giving counts of 1 and 2.
    mesh->deactivateVertexGroup(QStringLiteral("head"));
    mesh->addVertex(0, 0, 0);
    EXPECT_EQ(mesh->getVertexGroup(0)->count(), 1);
    EXPECT_EQ(mesh->getVertexGroup(1)->count(), 2);

    int topology = 0;
    QObject::connect(mesh.getPointer(), &KyVertexMesh::topologyChanged, [&] { ++topology; });
    // Beginning an edit empties the list of active groups, though "neck" was still active. A group
    // has to be activated again inside the edit to receive vertices.
    mesh->beginEdit();
    EXPECT_EQ(mesh->getNumActiveVertexGroups(), 0);
    mesh->activateVertexGroup(QStringLiteral("head"));
    EXPECT_EQ(mesh->getNumVertexGroups(), 2) << "the existing group is activated";
    mesh->addVertex(0, 0, 0);
    mesh->addVertex(0, 0, 0);
    EXPECT_EQ(topology, 0);
    // The signal is held back during the edit, and both additions are reported by one signal here.
    // "head" had one vertex and now has three.
    mesh->finishEdit();
    EXPECT_EQ(topology, 1);
    EXPECT_EQ(mesh->getVertexGroup(0)->count(), 3);
    // Outside an edit, an added vertex is signalled at once.
    mesh->addVertex(0, 0, 0);
    EXPECT_EQ(topology, 2);

    KyMessageCatcher catcher;
    // Groups 0 and 1 exist, so 2 is the first index past the end. The answer is null with a
    // warning, not an exception.
    EXPECT_EQ(mesh->getVertexGroup(2), nullptr);
    EXPECT_EQ(mesh->getActiveVertexGroup(1), nullptr);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("Index out of range in KyVertexMesh::getVertexGroup()"),
                                               QStringLiteral("Index out of range in KyVertexMesh::getActiveVertexGroup()")}));
}

TEST(KyVertexMesh, RemovalKeepsTheOthersInOrderAndBadIndicesGivePointZero)
{
    KyTSharedPointer<KyTestVertexMesh> mesh = kyTestMesh(5);
    // The indices refer to the mesh as it was before the removal. Taking out 1 and then counting 3
    // afresh would remove the old vertex 4 and leave 3 in place.
    KyTSortedArray<int> gone;
    gone.add(3);
    gone.add(1);
    mesh->removeVertices(gone);
    EXPECT_EQ(kyTestPoints(*mesh), (std::vector<KyVec3>{KyVec3(0, 0, 0), KyVec3(2, 4, -2), KyVec3(4, 8, -4)}));

    KyMessageCatcher catcher;
    EXPECT_EQ(mesh->getVertex(7), KyVec3(0, 0, 0));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Illegal array index in KyTSimpleArray::at()")});
    KyTSharedPointer<KyTestVertexMesh> empty(new KyTestVertexMesh);
    EXPECT_TRUE(empty->isEmpty());
    // With no element to hand back, the array throws instead of only warning. What it throws is a
    // plain C string, so a handler for std::exception would not catch it.
    try {
        empty->getVertex(0);
        ADD_FAILURE() << "an empty mesh throws";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Illegal array index in KyTSimpleArray::at()");
    }
    // A negative count gives null, while a count of 2 gives writable storage that the caller fills
    // directly.
    EXPECT_EQ(empty->setVertexArray(-1), nullptr);
    KyPnt3* points = empty->setVertexArray(2);
    ASSERT_NE(points, nullptr);
    points[0] = KyPnt3(1, 2, 3);
    points[1] = KyPnt3(-1, 0, 9);
    // The box is first asked for after both points are written, and takes its largest x and y from
    // one point and its largest z from the other.
    EXPECT_EQ(empty->getBoundingBox().getMax(), KyVec3(1, 2, 9));
}

TEST(KyVertexMesh, CopiesShareThePositionsOnlyWhenTold)
{
    KyTSharedPointer<KyTestVertexMesh> mesh = kyTestMesh(3);
    KyTSharedPointer<KyVertexMesh> own(mesh->getModifiableGeom(false));
    KyTSharedPointer<KyVertexMesh> shared(mesh->getModifiableGeom(true));
    EXPECT_NE(own->getVerticesPtr(), mesh->getVerticesPtr());
    EXPECT_EQ(shared->getVerticesPtr(), mesh->getVerticesPtr());
    // The points are moved in place, so the copy that shares the array moves too: vertex 1 goes
    // from (1, 2, -1) to (11, 2, -1) in both.
    mesh->translate(KyVec3(10, 0, 0));
    EXPECT_EQ(own->getVertex(1), KyVec3(1, 2, -1));
    EXPECT_EQ(shared->getVertex(1), KyVec3(11, 2, -1));
    // The cast is unchecked and relies on the copy being of the same test class as its source.
    static_cast<KyTestVertexMesh*>(shared.getPointer())->makeVertsUnique();
    mesh->translate(KyVec3(10, 0, 0));
    EXPECT_EQ(shared->getVertex(1), KyVec3(11, 2, -1)) << "unique from here on";
    EXPECT_EQ(mesh->getVertex(1), KyVec3(21, 2, -1));

    // Groups are shared too; clearing one mesh leaves a copy's active groups alive.
    mesh->activateVertexGroup(QStringLiteral("arm"));
    KyTSharedPointer<KyVertexMesh> copy(mesh->getModifiableGeom(true));
    copy->activateVertexGroup(QStringLiteral("arm"));
    EXPECT_EQ(copy->getVertexGroup(0), mesh->getVertexGroup(0));
    // The copy still has this group in its active list. Had clearing destroyed the group, the
    // addVertex() below would write to a dead object.
    mesh->clearAll();
    EXPECT_EQ(mesh->getNumVertexGroups(), 0);
    EXPECT_EQ(copy->getNumVertexGroups(), 1);
    copy->addVertex(1, 1, 1);
    EXPECT_EQ(copy->getActiveVertexGroup(0)->count(), 1);
}

// Starts a new application core for each test, since gtest builds a new fixture each time, and
// gives the tests a folder to write meshes in. A failed assertion in SetUp() keeps the test body
// from running.
class KyVertexMeshFile : public testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<KyAppTestCore>();
        ASSERT_TRUE(core->init());
        folder = KyTestHome::path() + QStringLiteral("/content/meshes");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    std::unique_ptr<KyAppTestCore> core;
    QString folder;
};

TEST_F(KyVertexMeshFile, GroupIndicesAreShortBelow32767Vertices)
{
    // The two counts lie on either side of the switch: 32766 vertices still use 16-bit group
    // indices, 32767 use 32-bit ones.
    for (int n : {32766, 32767}) {
        SCOPED_TRACE(n);
        KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
        mesh->beginEdit();
        mesh->activateVertexGroup(QStringLiteral("all"));
        for (int i = 0; i < n; ++i)
            mesh->addVertex(float(i), 0, 1);
        mesh->finishEdit();
        const QString path = folder + QStringLiteral("/m%1.kso").arg(n);
        mesh->setFilename(path, true);
        mesh->save(nullptr);
        const KyTestSectionFile file = kyTestReadSections(path);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        ASSERT_EQ(file.root.size(), 3);
        const QByteArray& points = file.root[1].payload;
        EXPECT_EQ(file.root[1].id, 0x50);
        EXPECT_EQ(kyTestSectionInt(points, 0), n);
        // A 4-byte count is followed by three 4-byte floats a vertex, so the x of the last vertex
        // starts at 4 + 12 * (n - 1).
        EXPECT_EQ(points.size(), 4 + 12 * n);
        EXPECT_EQ(kyTestSectionFloat(points, 4 + 12 * (n - 1)), float(n - 1));
        const QByteArray& groups = file.root[2].payload;
        EXPECT_EQ(file.root[2].id, 0x51);
        EXPECT_EQ(kyTestSectionInt(groups, 0), 1);
        const bool wide = n == 32767;
        // The byte after the group count tells the index width: 1 for short indices, 0 for ints.
        EXPECT_EQ(int(quint8(groups.at(4))), wide ? 0 : 1);
        // Name "all": a 16-bit length and three UTF-16 units, then the count and the indices.
        const int name = 2 + qFromLittleEndian<quint16>(groups.constData() + 5) * 2;
        // The name takes 2 + 3 * 2 = 8 bytes, so the count is at offset 13 and the indices start
        // at 17. For 32766 vertices the section is 17 + 2 * 32766 = 65549 bytes long.
        EXPECT_EQ(kyTestSectionInt(groups, 5 + name), n);
        EXPECT_EQ(groups.size(), 5 + name + 4 + n * (wide ? 4 : 2));
        const int last = 5 + name + 4 + (n - 1) * (wide ? 4 : 2);
        EXPECT_EQ(wide ? kyTestSectionInt(groups, last) : qFromLittleEndian<qint16>(groups.constData() + last), n - 1);

        // Reading into a new mesh shows that the reader follows the width byte too, up to the last
        // index.
        KyTSharedPointer<KyTestVertexMesh> back(new KyTestVertexMesh);
        back->setFilename(path, false);
        ASSERT_EQ(back->loadFromFile(), 0u);
        ASSERT_EQ(back->getNumVertexGroups(), 1);
        EXPECT_EQ(back->getVertexGroup(0)->objectName(), QStringLiteral("all"));
        EXPECT_EQ(back->getVertexGroup(0)->count(), n);
        EXPECT_EQ(back->getVertexGroup(0)->getIndex(n - 1), n - 1);
        EXPECT_EQ(back->getVertex(n - 1), KyVec3(float(n - 1), 0, 1));
    }
}

TEST_F(KyVertexMeshFile, DamagedSectionsLeaveTheMeshEmptyOrFailTheRead)
{
    // The vertex and group counts are what the mesh holds after the read, also when the read
    // returns an error.
    struct Case
    {
        const char* name;
        unsigned int error;
        int vertices;
        int groups;
        std::function<void(KyOutFile&)> body;
    };
    // The count claimed and the points written are separate, so a section can promise more than it
    // holds. The floats run 0, 1, 2 and so on, which puts vertex 1 at (3, 4, 5).
    const auto points = [](KyOutFile& out, int count, int written) {
        out.startSection(0x50);
        out.writeInt(count);
        for (int i = 0; i < 3 * written; ++i)
            out.writeFloat(float(i));
        out.endSection();
    };
    // Writes one group whatever group count is claimed, and the index count need not match the
    // indices given.
    const auto group = [](KyOutFile& out, int groups, int count, std::vector<short> indices) {
        out.startSection(0x51);
        out.writeInt(groups);
        // Marks the indices as short, to agree with writeShorts() below.
        out.writeUChar(1);
        out.writeString(QStringLiteral("g"));
        out.writeInt(count);
        out.writeShorts(indices.data(), int(indices.size()));
        out.endSection();
    };
    const Case cases[] = {
        {"no vertices ends with clearAll", 0, 0, 0,
         [&](KyOutFile& out) {
             // The group section after this is well formed, yet no group may remain in a mesh
             // without vertices.
             points(out, 0, 0);
             group(out, 1, 1, {0});
         }},
        {"a vertex count beyond the section", KY_SECTION_LENGTH_EXCEEDED, 0, 0,
         [&](KyOutFile& out) { points(out, 100000000, 2); }},
        {"a negative vertex count", 0, 0, 0, [&](KyOutFile& out) { points(out, -4, 0); }},
        {"a group count beyond the section", KY_SECTION_LENGTH_EXCEEDED, 2, 0,
         [&](KyOutFile& out) {
             points(out, 2, 2);
             group(out, 5000, 1, {1});
         }},
        {"an index count beyond the section", KY_SECTION_LENGTH_EXCEEDED, 2, 0,
         [&](KyOutFile& out) {
             points(out, 2, 2);
             // The group claims 400 indices but holds one. The vertices read before it stay, and
             // the unfinished group is not kept.
             group(out, 1, 400, {1});
         }},
        {"an index at the vertex count", KY_FILE_FORMAT_INVALID, 2, 1,
         [&](KyOutFile& out) {
             points(out, 2, 2);
             // With two vertices the valid indices are 0 and 1, so 2 is the first bad one. The
             // read fails, but here the group stays in the mesh.
             group(out, 1, 2, {0, 2});
         }},
        {"sound", 0, 2, 1,
         [&](KyOutFile& out) {
             points(out, 2, 2);
             // The control case: the same helpers with matching counts must read without error.
             group(out, 1, 2, {0, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/damaged.kso");
        ASSERT_TRUE(kyTestWriteRawFile(path, QStringLiteral("Object Geometry"), c.body));
        // A new mesh for each case, so that what it holds afterwards comes from this read alone.
        KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
        mesh->setFilename(path, false);
        EXPECT_EQ(mesh->loadFromFile(), c.error);
        EXPECT_EQ(mesh->getNumVertices(), c.vertices);
        EXPECT_EQ(mesh->getNumVertexGroups(), c.groups);
        // Asked only when there are vertices, because getVertex() throws on an empty mesh.
        if (c.vertices > 0)
            EXPECT_EQ(mesh->getVertex(1), KyVec3(3, 4, 5));
    }
}
