// Binary morph files, written and read back by an independent reader in Python, against what the
// importer's reader adds to the morphs.
#include "kypz3binmorph.h"
#include "kypz3testsupport.h"

#include "elements/kynode.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <memory>
#include "kytreepaths.h"

namespace {

// Compares the deltas that KyPz3BinMorph::loadDeltas() puts into a morph with those an independent
// Python reader found in the same files. Before every test, SetUp() starts the core and runs a
// script that writes the files below the test home and prints its own reading as JSON, keyed by
// file path. KyBinMorphTarget supplies the named node and morph that a load needs. Further tests
// look at single files by name and at what copies of a KyPz3BinMorph share.
class KyPz3BinMorphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QString::fromUtf8(KY_POSER_TEST_SOURCE_DIR) + QStringLiteral("/scripts/binmorph_fixtures.py"),
                      KyTestHome::path() + QStringLiteral("/morphs")});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        fixtures = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        // Output that could not be parsed gives an empty object; without this check the loop over
        // the fixtures would run zero times and pass.
        ASSERT_EQ(fixtures.size(), 11);
    }

    static QString fixture(const char* name)
    {
        return KyTestHome::path() + QStringLiteral("/morphs/") + QString::fromLatin1(name);
    }

    KyAppTestCore core;
    QJsonObject fixtures;
};

// A morph of a node, both by name, that deltas are read into.
struct KyBinMorphTarget
{
    // The members' own initialisers run before this body, so both pointers are set when the names
    // are given.
    KyBinMorphTarget(const QString& morphName, const QString& nodeName)
    {
        node->setObjectName(nodeName);
        morph->setObjectName(morphName);
    }
    // The morph is not attached to the node; the target owns both separately, and loadDeltas() is
    // given the two side by side.
    std::unique_ptr<KyNode> node = std::make_unique<KyNode>();
    std::unique_ptr<KyMorph> morph = std::make_unique<KyMorph>();
};

} // namespace

TEST_F(KyPz3BinMorphTest, EveryFixtureAsTheIndependentReaderReadsIt)
{
    for (auto file = fixtures.begin(); file != fixtures.end(); ++file) {
        SCOPED_TRACE(file.key().toStdString());
        // One object serves all requests of a file, so the second and later morphs are read by an
        // object that has already loaded from it.
        KyPz3BinMorph binary(file.key());
        for (const QJsonValue& value : file.value().toArray()) {
            const QJsonObject request = value.toObject();
            SCOPED_TRACE(request.value(QStringLiteral("morph")).toString().left(20).toStdString());
            // Every request gets a fresh target, so the morph starts without deltas and the count
            // below comes from this load alone.
            KyBinMorphTarget target(request.value(QStringLiteral("morph")).toString(),
                                    request.value(QStringLiteral("node")).toString());
            // A catcher for each request keeps the warnings of one morph out of the count of the
            // next.
            KyMessageCatcher catcher;
            const bool found = binary.loadDeltas(target.morph.get(), target.node.get());
            const QJsonValue expected = request.value(QStringLiteral("deltas"));
            // Null and an empty list differ: null means that the reader found no such block, an
            // empty list that it found one without deltas.
            EXPECT_EQ(found, !expected.isNull());
            // A negative vertex is refused by the delta set, with its warning.
            QList<QJsonArray> kept;
            int refused = 0;
            for (const QJsonValue& delta : expected.toArray()) {
                if (delta.toArray().at(0).toInt() < 0)
                    ++refused;
                else
                    kept.append(delta.toArray());
            }
            EXPECT_EQ(catcher.warnings().count(QStringLiteral("Invalid vert index passed to KyMorphDeltas::addDelta()")),
                      refused);
            const KyMorphDeltas* deltas = target.morph->getDeltas();
            // This has to stop the test on a mismatch, because the loop below indexes both lists
            // by the same i. It also fixes the order: deltas must stand as in the file, less the
            // refused ones.
            ASSERT_EQ(deltas->getNumDeltas(), kept.size());
            for (int i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(deltas->getDeltaIndex(i), kept[i].at(0).toInt());
                const KyVec3 offset = deltas->getDeltaVec(i);
                // Offsets come out multiplied by 243.84. The file's value is cut to float before
                // the product, so both sides are rounded in single precision.
                EXPECT_FLOAT_EQ(offset.x, float(kept[i].at(1).toDouble()) * 243.84f);
                EXPECT_FLOAT_EQ(offset.y, float(kept[i].at(2).toDouble()) * 243.84f);
                EXPECT_FLOAT_EQ(offset.z, float(kept[i].at(3).toDouble()) * 243.84f);
            }
        }
    }
}

TEST_F(KyPz3BinMorphTest, TheDocumentedCases)
{
    {
        KyPz3BinMorph binary(fixture("three.pz2d"));
        KyBinMorphTarget smile(QStringLiteral("smile"), QStringLiteral("head"));
        ASSERT_TRUE(binary.loadDeltas(smile.morph.get(), smile.node.get()));
        const KyMorphDeltas* deltas = smile.morph->getDeltas();
        ASSERT_GE(deltas->getNumDeltas(), 1);
        EXPECT_EQ(deltas->getDeltaIndex(0), 12);
        // By the factor of 243.84, this is an offset of 0.01 in the file, and the z below,
        // -121.92, is one of -0.5.
        EXPECT_NEAR(deltas->getDeltaVec(0).x, 2.4384f, 1e-5);
        EXPECT_FLOAT_EQ(deltas->getDeltaVec(0).y, 0.0f);
        EXPECT_FLOAT_EQ(deltas->getDeltaVec(0).z, -121.92f);
    }
    {
        // An empty block reads as found and leaves what the morph had.
        KyPz3BinMorph binary(fixture("zero.pz2d"));
        KyBinMorphTarget smile(QStringLiteral("smile"), QStringLiteral("head"));
        smile.morph->getDeltas()->addDelta(5, KyVec3(1, 1, 1), false);
        EXPECT_TRUE(binary.loadDeltas(smile.morph.get(), smile.node.get()));
        // The one delta left is the one added by hand at index 5; a load that cleared the morph
        // first would give 0.
        EXPECT_EQ(smile.morph->getDeltas()->getNumDeltas(), 1);
    }
    for (const char* empty : {"magic.pz2d", "none.pz2d", "absent.pz2d"}) {
        SCOPED_TRACE(empty);
        KyPz3BinMorph binary(fixture(empty));
        KyBinMorphTarget smile(QStringLiteral("smile"), QStringLiteral("head"));
        EXPECT_FALSE(binary.loadDeltas(smile.morph.get(), smile.node.get()));
        // Even when nothing is found, the attempt leaves a file object behind, and its index is
        // empty. The pointer is checked first as the next line follows it.
        ASSERT_NE(binary.getFile(), nullptr);
        EXPECT_EQ(binary.getFile()->getIndex().count(), 0);
    }
}

TEST_F(KyPz3BinMorphTest, CopiesShareTheIndexOnlyOnceItWasRead)
{
    KyPz3BinMorph first(fixture("three.pz2d"));
    // This copy is taken before any load, when there is no file object to share yet.
    const KyPz3BinMorph before = first;
    KyBinMorphTarget smile(QStringLiteral("smile"), QStringLiteral("head"));
    ASSERT_TRUE(first.loadDeltas(smile.morph.get(), smile.node.get()));
    const KyPz3BinMorph after = first;
    EXPECT_EQ(after.getFile(), first.getFile());
    EXPECT_EQ(before.getFile(), nullptr);
    // Loading through a copy of the unread one makes a file object of its own, even though the
    // path is the same.
    KyPz3BinMorph own = before;
    KyBinMorphTarget frown(QStringLiteral("frown"), QStringLiteral("head"));
    ASSERT_TRUE(own.loadDeltas(frown.morph.get(), frown.node.get()));
    EXPECT_NE(own.getFile(), nullptr);
    EXPECT_NE(own.getFile(), first.getFile());
    // The two holders are first and after. The copy named before has none, and own has a different
    // one.
    EXPECT_EQ(first.getFile()->getRefCount(), 2);
}
