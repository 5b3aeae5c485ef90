// Multi-resolution meshes: the levels' list and the active level with their signals, the UV sets
// that follow the active level, and the levels' sections of the native file.
#include "base/kyerrorcodes.h"
#include "kymeshfiletest.h"
#include "kymessagecatcher.h"
#include "kytestsections.h"
#include "kytesthome.h"

#include "shapes/kymrmmesh.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

namespace {

// Makes setFilename() public, so that the file tests can choose where save() writes and
// loadFromFile() reads.
class KyTestMRMMesh : public KyMRMMesh
{
public:
    using KyStorable::setFilename;
};

// Levels named as given, each with one quad, the last one active.
KyTSharedPointer<KyTestMRMMesh> kyTestLevels(const QStringList& names)
{
    // The four corners of a unit square are added once, outside the loop, because the levels share
    // the vertices and differ in their faces.
    KyTSharedPointer<KyTestMRMMesh> mesh(new KyTestMRMMesh);
    for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(1, 1, 0), KyVec3(0, 1, 0)})
        mesh->addVertex(p);
    for (int i = 0; i < names.size(); ++i) {
        // The first level is not created here: the first edit of a mesh makes one called Base by
        // itself. Creating one for names[0] too would leave a level too many.
        if (i > 0)
            mesh->createFacetSet(names[i]);
        mesh->beginEdit(true);
        // Has to follow beginEdit(), since before the first edit there is no level 0 to rename.
        if (i == 0)
            mesh->renameFacetSet(0, names[0]);
        mesh->startFace();
        for (int v : {0, 1, 2, 3})
            mesh->addFaceEdge(v, 0);
        mesh->finishFace();
        mesh->finishEdit();
    }
    return mesh;
}

// The level signals as "list" and "active <id>", in order.
struct KyLevelSignals
{
    explicit KyLevelSignals(KyMRMMesh* mesh)
    {
        // Passing context as the receiver ties the connection to this recorder. When it is
        // destroyed, Qt disconnects, so a mesh that lives longer does not call a lambda with a
        // dangling this.
        QObject::connect(mesh, &KyMRMMesh::facetSetListChanged, &context, [this] { seen << QStringLiteral("list"); });
        QObject::connect(mesh, &KyMRMMesh::activeFacetSetChanged, &context,
                         [this](int which) { seen << QStringLiteral("active %1").arg(which); });
    }

    QObject context;
    QStringList seen;
};

QStringList kyNames(const KyMRMMesh& mesh)
{
    QStringList names;
    for (int i = 0; i < mesh.getNumFacetSets(); ++i)
        names << mesh.getFacetSetName(i);
    return names;
}

} // namespace

TEST(KyMRMMesh, FirstEditMakesTheBaseLevel)
{
    KyTSharedPointer<KyTestMRMMesh> mesh(new KyTestMRMMesh);
    // -1 stands for no active level, as a new mesh has none until its first edit.
    EXPECT_EQ(mesh->getActiveFacetSetId(), -1);
    KyLevelSignals events(mesh.getPointer());
    mesh->beginEdit(true);
    mesh->finishEdit();
    mesh->beginEdit(true);
    mesh->finishEdit();
    EXPECT_EQ(kyNames(*mesh), QStringList{QStringLiteral("Base")});
    EXPECT_EQ(mesh->getActiveFacetSetId(), 0);
    EXPECT_EQ(mesh->getActiveFacetSet(), QStringLiteral("Base"));
    // Two edits, but one pair of signals: the second edit finds the level in place. The list is
    // announced before the active id, so a listener can already look the id up.
    EXPECT_EQ(events.seen, (QStringList{QStringLiteral("list"), QStringLiteral("active 0")}));
    // Names are matched with their case, so the lower-case form is not found.
    EXPECT_EQ(mesh->findFacetSet(QStringLiteral("base")), -1);
    EXPECT_EQ(mesh->findFacetSet(QStringLiteral("Base")), 0);
}

TEST(KyMRMMesh, RemovingAndMovingLevelsKeepsTheActiveOne)
{
    auto mesh = kyTestLevels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ASSERT_EQ(mesh->getActiveFacetSetId(), 2);
    {
        KyMessageCatcher catcher;
        // Level 2 is the active one and 3 is the first index past the end; the two refusals have
        // different warnings, both worded for KyPolyMesh.
        EXPECT_FALSE(mesh->removeFacetSet(2));
        EXPECT_FALSE(mesh->removeFacetSet(3));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Can't remove the active FacetSet in KyPolyMesh::removeFacetSet()")));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyPolyMesh::removeFacetSet()")));
    }
    KyLevelSignals events(mesh.getPointer());
    EXPECT_TRUE(mesh->removeFacetSet(0));
    EXPECT_EQ(kyNames(*mesh), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // C was at 2 and moves down to 1 when A goes. The same level stays active, but its id has
    // changed, which is why the active signal is expected as well.
    EXPECT_EQ(mesh->getActiveFacetSetId(), 1);
    EXPECT_EQ(mesh->getActiveFacetSet(), QStringLiteral("C"));
    EXPECT_EQ(events.seen, (QStringList{QStringLiteral("list"), QStringLiteral("active 1")}));

    auto moved = kyTestLevels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    moved->setActiveFacetSet(0);
    moved->moveFacetSet(0, 2);
    EXPECT_EQ(kyNames(*moved), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // Moving A from 0 to 2 shifts B and C down by one, and the active id follows A to its new
    // place.
    EXPECT_EQ(moved->getActiveFacetSetId(), 2);
    EXPECT_EQ(moved->getActiveFacetSet(), QStringLiteral("A"));

    KyMessageCatcher catcher;
    moved->setActiveFacetSet(3);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyMRMMesh::setActiveFacetSet()")));
    EXPECT_EQ(moved->getActiveFacetSetId(), 2);
    // A second recorder sees the rename alone. Renaming changes neither the order nor the active
    // id, so both signals stay out.
    KyLevelSignals renamed(moved.getPointer());
    moved->renameFacetSet(1, QStringLiteral("D"));
    EXPECT_EQ(moved->getFacetSetName(1), QStringLiteral("D"));
    EXPECT_TRUE(renamed.seen.isEmpty());

    // The only level stays.
    KyTSharedPointer<KyTestMRMMesh> single = kyTestLevels({QStringLiteral("Base")});
    single->createFacetSet(QStringLiteral("X"));
    // Level 1 must not be active when it is removed, so the first one is activated beforehand.
    single->setActiveFacetSet(0);
    EXPECT_TRUE(single->removeFacetSet(1));
    EXPECT_FALSE(single->removeFacetSet(0));
}

TEST(KyMRMMesh, LevelsWithTheSameNameKeepTheActiveOneByPlace)
{
    // Both later levels are called L and the last is active. Looking the active one up by name
    // after the removal would find the first L, at 0, instead of the one at 1.
    auto mesh = kyTestLevels({QStringLiteral("X"), QStringLiteral("L"), QStringLiteral("L")});
    KyTSharedPointer<KyMap> lastUVs(new KyMap(KyMap::FLOAT2_MAP));
    mesh->setUVList(lastUVs);
    ASSERT_TRUE(mesh->removeFacetSet(0));
    EXPECT_EQ(mesh->getActiveFacetSetId(), 1);
    // Comparing the pointer shows that the UV list stayed with its level, which the id alone would
    // not tell.
    EXPECT_EQ(mesh->getUVs(), lastUVs.getPointer());
}

TEST(KyMRMMesh, UVSetsFollowTheirLevel)
{
    auto mesh = kyTestLevels({QStringLiteral("Base"), QStringLiteral("Low")});
    KyTSharedPointer<KyVertexMap> set(new KyVertexMap(KyMap::FLOAT2_MAP));
    KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
    // The first level has the default UVs its first edit made; the second one none.
    mesh->setActiveFacetSet(0);
    ASSERT_EQ(mesh->getNumUVSets(), 1);
    // Kept for comparing identity after switching back, so that a newly made set in its place
    // would be noticed.
    KyVertexMap* defaults = mesh->getUVSet(0);
    mesh->setActiveFacetSet(1);
    ASSERT_EQ(mesh->getNumUVSets(), 0);
    mesh->setUVList(uvs);
    mesh->insertUVSet(-1, set);
    mesh->setActiveFacetSet(0);
    ASSERT_EQ(mesh->getNumUVSets(), 1);
    EXPECT_EQ(mesh->getUVSet(0), defaults);
    EXPECT_NE(mesh->getUVs(), uvs.getPointer());
    mesh->setActiveFacetSet(1);
    ASSERT_EQ(mesh->getNumUVSets(), 1) << "once, though the base appends through addUVSet";
    EXPECT_EQ(mesh->getUVSet(0), set.getPointer());
    EXPECT_EQ(mesh->getUVs(), uvs.getPointer());
    // The set has to leave the level's stored sets too. Switching away and back would otherwise
    // bring it in again.
    mesh->removeUVSet(set.getPointer());
    mesh->setActiveFacetSet(0);
    mesh->setActiveFacetSet(1);
    EXPECT_EQ(mesh->getNumUVSets(), 0);
}

using KyMRMMeshFile = KyMeshFileTest;

TEST_F(KyMRMMeshFile, LevelsTheirUVListsAndSetsRoundTrip)
{
    auto mesh = kyTestLevels({QStringLiteral("Base"), QStringLiteral("Low")});
    // Level 1 has a triangle more, so that the levels differ.
    mesh->beginEdit(true);
    mesh->startFace();
    for (int v : {0, 1, 2})
        mesh->addFaceEdge(v, 0);
    mesh->finishFace();
    mesh->finishEdit();
    // Counted instead of assumed, because the first level already has the default set from its
    // first edit before one is added here.
    int setsSaved[2] = {0, 0};
    for (int level = 0; level < 2; ++level) {
        mesh->setActiveFacetSet(level);
        KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
        uvs->setName(QStringLiteral("uv%1").arg(level).toLatin1().constData());
        // Gives x = 0.25 for level 0 and 0.5 for level 1, so a list attached to the wrong level
        // after loading is recognised by its value.
        uvs->appendPnt2Vec(KyVec3(0.25f * float(level + 1), 0, 0));
        mesh->setUVList(uvs);
        KyTSharedPointer<KyVertexMap> set(new KyVertexMap(KyMap::FLOAT2_MAP));
        set->setName(QStringLiteral("set%1").arg(level).toLatin1().constData());
        set->appendPnt2Vec(KyVec3(0.5f, float(level), 0));
        mesh->addUVSet(set);
        setsSaved[level] = mesh->getNumUVSets();
    }
    // Comes after the maps are attached, because this call also gives the attached maps their
    // paths.
    mesh->setStorablePaths(QStringLiteral("figures/lod/"));
    const QString path = folder + QStringLiteral("/lod.kso");
    mesh->setFilename(path, true);
    mesh->save(nullptr);

    const KyTestSectionFile file = kyTestReadSections(path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    QList<int> ids;
    for (const KyTestSection& s : file.root) {
        // Leaves out the sections with lower ids, so the comparison covers the levels and their
        // pointers alone.
        if (s.id >= 0x59)
            ids << s.id;
    }
    // Four sections for each level in turn, then 0x60 and 0x61 once each. The pointers name levels
    // by id, so the levels have to come first.
    EXPECT_EQ(ids, (QList<int>{0x5C, 0x59, 0x5A, 0x5B, 0x5C, 0x59, 0x5A, 0x5B, 0x60, 0x61}));

    KyTSharedPointer<KyTestMRMMesh> back(new KyTestMRMMesh);
    back->setFilename(path, false);
    ASSERT_EQ(back->loadFromFile(), 0u);
    EXPECT_EQ(kyNames(*back), (QStringList{QStringLiteral("Base"), QStringLiteral("Low")}));
    EXPECT_EQ(back->getActiveFacetSetId(), 1) << "the last level a pointer named";
    for (int level = 0; level < 2; ++level) {
        back->setActiveFacetSet(level);
        EXPECT_EQ(back->getNumQuads(), 1) << level;
        // The extra triangle went to level 1, so the expected number of triangles equals the
        // level's id: 0 and 1.
        EXPECT_EQ(back->getNumTris(), level) << level;
        ASSERT_NE(back->getUVs(), nullptr);
        EXPECT_EQ(back->getUVs()->getPnt2Vec(0), KyVec3(0.25f * float(level + 1), 0, 0)) << level;
        ASSERT_EQ(back->getNumUVSets(), setsSaved[level]) << level;
        // The added set is the last of its level, behind any default one, hence the index of count
        // minus one.
        EXPECT_EQ(back->getUVSet(setsSaved[level] - 1)->getPnt2Vec(0), KyVec3(0.5f, float(level), 0)) << level;
    }
}

TEST_F(KyMRMMeshFile, PointersOfLevelsThatDoNotExistAreIgnored)
{
    auto mesh = kyTestLevels({QStringLiteral("Base"), QStringLiteral("Low")});
    for (int level = 0; level < 2; ++level) {
        mesh->setActiveFacetSet(level);
        KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
        uvs->setName(level ? "uv1" : "uv0");
        mesh->setUVList(uvs);
        KyTSharedPointer<KyVertexMap> set(new KyVertexMap(KyMap::FLOAT2_MAP));
        set->setName(level ? "set1" : "set0");
        mesh->addUVSet(set);
    }
    mesh->setStorablePaths(QStringLiteral("figures/lod/"));
    const QString path = folder + QStringLiteral("/lod.kso");
    mesh->setFilename(path, true);
    mesh->save(nullptr);

    // The first pointer record of each level section names level 9: its id follows its kind.
    const QJsonArray root = walkRoot(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    int patched = 0;
    for (const QJsonValue& entry : root) {
        const int id = entry.toObject().value(QStringLiteral("id")).toInt();
        if (id != 0x60 && id != 0x61)
            continue;
        // From the section's start it is 6 bytes to the first record and 2 more past its kind to
        // the 16-bit level id.
        const int at = entry.toObject().value(QStringLiteral("offset")).toInt() + 6 + 2;
        // Overwrites two bytes in place, so the section's length and the offsets of what follows
        // stay correct.
        qToLittleEndian<qint16>(9, data.data() + at);
        ++patched;
    }
    // Makes sure both sections were found and changed. Otherwise the messages expected below would
    // be missing for a reason unrelated to loading.
    ASSERT_EQ(patched, 2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();

    KyMessageCatcher catcher;
    KyTSharedPointer<KyTestMRMMesh> back(new KyTestMRMMesh);
    back->setFilename(path, false);
    // A pointer to an unknown level is skipped with a debug message and does not fail the load.
    EXPECT_EQ(back->loadFromFile(), 0u);
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Invalid pointer ID for UV list in KyMRMMesh::setPointer().")));
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Invalid pointer ID for UV set in KyMRMMesh::setPointer().")));
    ASSERT_EQ(back->getNumFacetSets(), 2);
    // Only the first record of each section was changed, so level 1's own record is intact and its
    // list must still arrive.
    back->setActiveFacetSet(1);
    ASSERT_NE(back->getUVs(), nullptr);
    EXPECT_EQ(back->getUVs()->getName(), QStringLiteral("uv1"));
}

TEST_F(KyMRMMeshFile, LevelNamesStayInsideTheContentFolder)
{
    // The level's name climbs two folders up. Used unchanged as part of a path below figures/lod,
    // it would lead out of that folder.
    auto mesh = kyTestLevels({QStringLiteral("../../x")});
    KyTSharedPointer<KyMap> uvs(new KyMap(KyMap::FLOAT2_MAP));
    uvs->setName("uv");
    mesh->setUVList(uvs);
    mesh->setStorablePaths(QStringLiteral("figures/lod/"));
    // Both paths are cleaned before comparing. With the ".." parts left in, a path could begin
    // with the right folder and still lead elsewhere.
    const QString content = QDir::cleanPath(KyTestHome::path() + QStringLiteral("/content"));
    const QString file = QDir::cleanPath(uvs->getFullFilename());
    EXPECT_TRUE(file.startsWith(content + QStringLiteral("/figures/lod/"))) << file.toStdString();
}
