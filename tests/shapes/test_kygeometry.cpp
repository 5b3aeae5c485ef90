// The geometry base: its UV list and UV-set list, and a geometry's own file with the files of its
// maps, as python's struct reads them back.
#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentmgr.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyshapestestclasses.h"
#include "kytestsections.h"
#include "kytesthome.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The object name identifies the set in the name lists below and also becomes its file name when a
// geometry is saved. The returned pointer holds the one reference that the tests count from.
KyTSharedPointer<KyVertexMap> kyTestUVSet(const char* name)
{
    KyTSharedPointer<KyVertexMap> set(new KyVertexMap(KyMap::FLOAT2_MAP));
    set->setObjectName(QLatin1String(name));
    return set;
}

// The UV sets of a geometry, by object name.
QStringList kyTestSetNames(const KyGeometry& geom)
{
    QStringList names;
    // A null entry is a legal member of the list and is shown as "null", so the helper must test
    // the pointer before it asks for the name.
    for (int i = 0; i < geom.getNumUVSets(); ++i)
        names << (geom.getUVSet(i) ? geom.getUVSet(i)->objectName() : QStringLiteral("null"));
    return names;
}

} // namespace

class KyGeometryUVSets : public testing::Test
{
protected:
    // The connection has no context object, so it lasts as long as the geometry. The counter runs
    // on through a test's own setup calls too, which is why the tests reset it or compare it with
    // an earlier value.
    void SetUp() override
    {
        QObject::connect(geom.getPointer(), &KyGeometry::uvListChanged, [this] { ++emitted; });
    }

    KyTSharedPointer<KyTestVertexMesh> geom{new KyTestVertexMesh};
    KyTSharedPointer<KyVertexMap> a = kyTestUVSet("a");
    KyTSharedPointer<KyVertexMap> b = kyTestUVSet("b");
    KyTSharedPointer<KyVertexMap> c = kyTestUVSet("c");
    int emitted = 0;
};

TEST_F(KyGeometryUVSets, InsertAppendsOutsideTheListAndPlacesInside)
{
    struct Case
    {
        int at;
        QStringList expected;
    };
    // With two sets in the list, position 2 is the end and -1 lies outside, and both append; 0 and
    // 1 put the new set before the entry that was there.
    const Case cases[] = {
        {2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {-1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {0, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {1, {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.at);
        geom->removeAllUVSets();
        geom->addUVSet(a);
        geom->addUVSet(b);
        // Removing and adding in the setup emit the signal as well, so the count restarts just
        // before the one call under test.
        emitted = 0;
        geom->insertUVSet(cs.at, c);
        EXPECT_EQ(kyTestSetNames(*geom), cs.expected);
        EXPECT_EQ(emitted, 1);
    }
    // The other reference is the fixture's own. Four passes have inserted the set, but clearing
    // the list at the start of a pass gave the earlier reference back.
    EXPECT_EQ(c->getRefCount(), 2) << "the list holds one reference";
}

TEST_F(KyGeometryUVSets, RemovalsTakeOneEntryAndBadIndicesOnlyWarn)
{
    geom->addUVSet(a);
    geom->addUVSet(b);
    geom->addUVSet(a);
    emitted = 0;
    // The list is a, b, a. Removal by pointer takes the first match and leaves the second a,
    // giving b, a.
    geom->removeUVSet(a.getPointer());
    EXPECT_EQ(kyTestSetNames(*geom), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(emitted, 1);
    geom->removeUVSet(c.getPointer());
    EXPECT_EQ(emitted, 1) << "a map not in the list changes nothing";

    KyMessageCatcher catcher;
    geom->removeUVSet(5);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyGeometry::removeUVSet()")});
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(geom->getNumUVSets(), 2);
    // The catcher collects warnings, so it is emptied to keep the next comparison to a single
    // message.
    catcher.clear();
    // Two sets remain, so index 2 is the first one past the end.
    EXPECT_EQ(geom->getUVSet(2), nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyGeometry::getUVSet()")});

    geom->removeUVSet(0);
    EXPECT_EQ(kyTestSetNames(*geom), QStringList{QStringLiteral("a")});
    geom->addUVSet(nullptr);
    EXPECT_EQ(kyTestSetNames(*geom), (QStringList{QStringLiteral("a"), QStringLiteral("null")}));
    geom->removeAllUVSets();
    EXPECT_EQ(geom->getNumUVSets(), 0);
    // The four signals are the removal by pointer, the removal of index 0, the adding of null and
    // the clearing. The two failed removals and the failed read emitted none.
    EXPECT_EQ(emitted, 4);
    // The set was in the list twice, and both references have been given back, which leaves the
    // fixture's own.
    EXPECT_EQ(a->getRefCount(), 1) << "removed sets are released";
}

TEST_F(KyGeometryUVSets, TheUVListIsReplacedWithoutTheSignal)
{
    // A new geometry already owns a UV list of two-float values. Its object name "uv" matters
    // later, because the list's file is named after it.
    KyMap* own = geom->getUVs();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getType(), KyMap::FLOAT2_MAP);
    EXPECT_EQ(own->objectName(), QStringLiteral("uv"));
    EXPECT_EQ(own->getPnt2Vec(0), KyVec3(0, 0, 0));

    EXPECT_FALSE(geom->hasChanged());
    geom->setUVList(own);
    EXPECT_FALSE(geom->hasChanged()) << "the current list again changes nothing";
    KyTSharedPointer<KyMap> other(new KyMap(KyMap::FLOAT2_MAP));
    geom->setUVList(other);
    EXPECT_TRUE(geom->hasChanged());
    EXPECT_EQ(geom->getUVs(), other.getPointer());
    EXPECT_EQ(other->getRefCount(), 2);
    // The signal reports changes of the set list; replacing the main UV list only sets the changed
    // flag.
    EXPECT_EQ(emitted, 0);

    // Every change of the set list marks the geometry changed.
    const std::function<void()> changes[] = {
        [&] { geom->addUVSet(c); },
        [&] { geom->insertUVSet(0, c); },
        [&] { geom->removeUVSet(0); },
        [&] { geom->removeUVSet(a.getPointer()); },
        [&] { geom->removeAllUVSets(); },
    };
    // The five changes leave different lists behind, so the same two sets are put back before
    // each. One call gives one signal, even when it clears two sets at once.
    for (const auto& change : changes) {
        geom->removeAllUVSets();
        geom->addUVSet(a);
        geom->addUVSet(b);
        // A read, even of a file that is not there, leaves the storable unchanged.
        geom->setFilename(KyTestHome::path() + QStringLiteral("/none/x.kso"), false);
        geom->loadFromFile();
        // Adding the sets has marked the geometry changed. Unless the load has cleared that flag,
        // the check after the change would pass whatever the change did.
        ASSERT_FALSE(geom->hasChanged());
        const int before = emitted;
        change();
        EXPECT_EQ(emitted, before + 1);
        EXPECT_TRUE(geom->hasChanged());
    }
}

TEST_F(KyGeometryUVSets, ACopySharesTheUVListButNotTheSets)
{
    geom->addUVSet(a);
    geom->addVertex(1, 2, 3);
    KyTSharedPointer<KyVertexMesh> copy(geom->getModifiableGeom(false));
    // This compares pointers: a UV value appended through the copy would also appear in the
    // original, while the set lists are separate.
    EXPECT_EQ(copy->getUVs(), geom->getUVs());
    EXPECT_EQ(copy->getNumUVSets(), 0);
    EXPECT_EQ(geom->getNumUVSets(), 1);
}

// A geometry's file and its maps' files below the first content folder.
class KyGeometryFile : public testing::Test
{
protected:
    void SetUp() override
    {
        core = std::make_unique<KyAppTestCore>();
        // The application object must be up before its content manager is used, and the folder is
        // created before it is registered.
        ASSERT_TRUE(core->init());
        content = KyTestHome::path() + QStringLiteral("/library");
        ASSERT_TRUE(QDir().mkpath(content));
        kyApp->getContentMgr()->addContentDirectory(content);
        ASSERT_GE(kyApp->getContentMgr()->getNumContentDirectories(), 1);
        // The path is read back from the manager, so the expected file names use its spelling and
        // its first folder, which need not be the one added here.
        content = kyApp->getContentMgr()->getContentDirectoryPath(0);
    }

    // Names the pointer sections' kind for the walker.
    QString schemaFile() const
    {
        const QString path = KyTestHome::path() + QStringLiteral("/geometry.schema.json");
        // The keys are section ids in decimal: 64 is 0x40, the single pointer to the UV list, and
        // 65 is 0x41, the pointers to the UV sets.
        KyTestHome::writeFile(path, R"({"root": {"64": "ptr", "65": "ptrs"}})");
        return path;
    }

    static QList<int> ids(const KyTestSectionFile& file)
    {
        QList<int> out;
        for (const KyTestSection& s : file.root)
            out << s.id;
        return out;
    }

    std::unique_ptr<KyAppTestCore> core;
    QString content;
};

TEST_F(KyGeometryFile, PathsSectionsAndOneObjectForTwoReferences)
{
    // The colon in the object name "bo:dy" is written to the file name as its hexadecimal code in
    // braces, {3A}.
    const QString meshFile = content + QStringLiteral("/figures/hero/bo{3A}dy.kso");
    {
        KyTSharedPointer<KyTestVertexMesh> geom(new KyTestVertexMesh);
        geom->setObjectName(QStringLiteral("bo:dy"));
        geom->addVertex(1, 2, 3);
        const float uv[2] = {0.5f, 0.25f};
        geom->getUVs()->appendPnt2Value(uv);
        KyTSharedPointer<KyVertexMap> seams = kyTestUVSet("seams");
        seams->appendPnt2Vec(KyVec3(0.75f, 1, 0));
        geom->addUVSet(seams);
        // Adding the same set twice puts two references to one object into the file, which the
        // reading half of the test depends on.
        geom->addUVSet(seams);
        // One call gives the geometry, its UV list and its sets their paths: the list goes to
        // "maps" and the sets to "uvs" below the geometry's folder. It has to come before the
        // save, which writes to those paths.
        geom->setStorablePaths(QStringLiteral("figures/hero/"));
        EXPECT_EQ(geom->getFullFilename(), meshFile);
        EXPECT_EQ(geom->getUVs()->getFullFilename(), content + QStringLiteral("/figures/hero/maps/uv.ksv"));
        EXPECT_EQ(seams->getFullFilename(), content + QStringLiteral("/figures/hero/uvs/seams.ksv"));
        geom->save(nullptr);
        EXPECT_FALSE(geom->hasChanged());
    }
    ASSERT_TRUE(QFileInfo::exists(content + QStringLiteral("/figures/hero/maps/uv.ksv")));
    ASSERT_TRUE(QFileInfo::exists(content + QStringLiteral("/figures/hero/uvs/seams.ksv")));

    const KyTestSectionFile file = kyTestReadSections(meshFile);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // The sections come in this order in the file, so the first two entries of the walker's output
    // below are the UV list and the UV sets.
    EXPECT_EQ(ids(file), (QList<int>{0x40, 0x41, 0x50, 0x51}));
    // Two pointer records in 0x41, numbered by position, each naming the set's file.
    // The pointer records, decoded by the format's own outside walker: the list's record and
    // one record per set, numbered by position, each naming the map's class and file.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("KY_FILEIO_WALKER"), meshFile, schemaFile()});
    ASSERT_TRUE(python.waitForFinished(60000));
    // The exit code is asserted before the output is parsed, so a failed walker shows its own
    // error text instead of an empty JSON array.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray root = QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(QStringLiteral("root")).toArray();
    ASSERT_EQ(root.size(), 4);
    const QJsonObject list = root.at(0).toObject().value(QStringLiteral("value")).toObject();
    EXPECT_EQ(list.value(QStringLiteral("file")).toString(), QStringLiteral("figures/hero/maps/uv.ksv"));
    EXPECT_EQ(list.value(QStringLiteral("class")).toObject().value(QStringLiteral("data1")).toInt(), 1616);
    const QJsonArray sets = root.at(1).toObject().value(QStringLiteral("value")).toArray();
    ASSERT_EQ(sets.size(), 2);
    for (int r = 0; r < 2; ++r) {
        const QJsonObject set = sets.at(r).toObject();
        // Both records name the same file, so the position number is what tells them apart.
        EXPECT_EQ(set.value(QStringLiteral("pid")).toInt(), r);
        EXPECT_EQ(set.value(QStringLiteral("file")).toString(), QStringLiteral("figures/hero/uvs/seams.ksv"));
        EXPECT_EQ(set.value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString(),
                  QStringLiteral("bf9173fea0f28041ad89908523f5e985"));
    }

    // Every original is gone, so the files are read again.
    KyTSharedPointer<KyTestVertexMesh> back(new KyTestVertexMesh);
    back->setFilename(meshFile, false);
    ASSERT_EQ(back->loadFromFile(), 0u);
    EXPECT_EQ(back->getVertex(0), KyVec3(1, 2, 3));
    ASSERT_NE(back->getUVs(), nullptr);
    EXPECT_EQ(back->getUVs()->getPnt2Vec(0), KyVec3(0.5f, 0.25f, 0));
    ASSERT_EQ(back->getNumUVSets(), 2);
    EXPECT_EQ(back->getUVSet(0), back->getUVSet(1)) << "two references, one object";
    // The stored coordinates are exact in binary floating point, so they can be compared without a
    // tolerance.
    EXPECT_EQ(back->getUVSet(0)->getPnt2Vec(0), KyVec3(0.75f, 1, 0));
}

TEST_F(KyGeometryFile, WithoutUVSetsOnlyTheListPointer)
{
    KyTSharedPointer<KyTestVertexMesh> geom(new KyTestVertexMesh);
    geom->setObjectName(QStringLiteral("plain"));
    // An empty path puts the file directly into the content folder, as plain.kso.
    geom->setStorablePaths(QString());
    geom->save(nullptr);
    const QString meshFile = content + QStringLiteral("/plain.kso");
    const KyTestSectionFile file = kyTestReadSections(meshFile);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // With no sets, section 0x41 is left out altogether instead of being written empty.
    EXPECT_EQ(ids(file), (QList<int>{0x40, 0x50, 0x51}));
    KyMap* list = geom->getUVs();

    KyTSharedPointer<KyTestVertexMesh> back(new KyTestVertexMesh);
    back->setFilename(meshFile, false);
    ASSERT_EQ(back->loadFromFile(), 0u);
    EXPECT_EQ(back->getNumUVSets(), 0);
    // The first geometry is still alive here, unlike in the test before, so its UV list is still
    // in memory and the loaded geometry gets that same object.
    EXPECT_EQ(back->getUVs(), list) << "the list in memory serves the reference";
}
