// Morphs, masked morphs and object offsets: what apply does to a mesh, names, and the file
// sections as the file-format tests' python walker finds them.
#include "kycontentcase.h"
#include "kyrigfilehelpers.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapestestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentmgr.h"
#include "elements/kynode.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymaskedmorph.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kyobjectoffset.h"
#include "shapes/kymap.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QtEndian>
#include <QtQml/QJSEngine>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Legacy class numbers, by which kyWalkedDefinitions picks a class's definitions out of a walked
// file. The morph's number also goes into the handmade file and the factory check below.
constexpr unsigned int kyMorphId = 2065;
constexpr unsigned int kyMaskedMorphId = 2071;
constexpr unsigned int kyObjectOffsetId = 2067;

// A mesh of n vertices at (i, 0, 0).
KyTSharedPointer<KyVertexMesh> kyLine(int n)
{
    // Vertex i starts at x = i, so a test gets the x offset of a vertex by subtracting its index
    // or its position before the morph.
    std::vector<KyVec3> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(float(i), 0.0f, 0.0f);
    return KyTSharedPointer<KyVertexMesh>(kyTestMesh(points));
}

// On top of the content folder this gives each test a root that receives what is read from a file
// and a node to pass to apply.
class KyMorphCase : public KyContentCase
{
protected:
    // The flag is global and a test may stop at a failed ASSERT while it is off, so it is switched
    // on again here for the tests that follow.
    void TearDown() override { g_applyMorphs = true; }

    KyTestFileRoot root;
    KyNode node;
};

} // namespace

TEST_F(KyMorphCase, ApplyMovesByOffsetTimesValue)
{
    struct Row
    {
        const char* what;
        float value;
        // -1 leaves the count of the new set alone; 4 and 5 are set on it. For a mesh of 4
        // vertices the first must let the morph through and the second must stop it.
        int vertCount;
        int meshSize;
        bool flag;
        // Expected x offset of vertices 0..3 (vertex 3 has no delta).
        std::vector<float> moved;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"full", 1.0f, -1, 4, true, {2, 0, 4, 0}},
        {"negative half", -0.5f, -1, 4, true, {-1, 0, -2, 0}},
        {"below the threshold", 0.000009f, -1, 4, true, {0, 0, 0, 0}},
        {"not a number", nan, -1, 4, true, {0, 0, 0, 0}},
        {"switched off", 1.0f, -1, 4, false, {0, 0, 0, 0}},
        {"made for this mesh", 1.0f, 4, 4, true, {2, 0, 4, 0}},
        {"made for another mesh", 1.0f, 5, 4, true, {0, 0, 0, 0}},
        // The set names vertex 7, which this mesh does not have: the rest still move.
        {"indices past the mesh", 1.0f, -1, 3, true, {2, 0, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KyMorph morph;
        KyMorphDeltas* deltas = morph.getDeltas();
        // Vertex 0 moves by 2 and vertex 2 by 4 at full value, so a value of -0.5 gives the -1 and
        // -2 of the second row. The y of the first delta and the z of the second serve the factor
        // check below.
        deltas->addDelta(0, KyVec3(2, 1, 0));
        deltas->addDelta(2, KyVec3(4, 0, -1));
        deltas->addDelta(7, KyVec3(100, 100, 100));
        if (row.vertCount >= 0)
            deltas->setVertCount(row.vertCount);
        morph.getValueChannel()->setValue(0, row.value);
        // Set before apply, which has to do nothing while the flag is off.
        g_applyMorphs = row.flag;
        KyTSharedPointer<KyVertexMesh> mesh = kyLine(row.meshSize);
        // The points are copied out here because apply changes the mesh in place.
        const std::vector<KyVec3> before = kyMeshPoints(*mesh);
        // The result is 0 in the rows that move nothing as well: a skipped morph is not an error.
        EXPECT_EQ(morph.apply(*mesh, node), 0u);
        const std::vector<KyVec3> after = kyMeshPoints(*mesh);
        ASSERT_EQ(after.size(), row.moved.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_FLOAT_EQ(after[i].x - before[i].x, row.moved[i]) << "vertex " << i;
        // The y and z follow the same factor.
        const float factor = row.moved[0] / 2.0f;
        // Vertex 0 has a y offset of 1 and vertex 2 a z offset of -1, both from 0, so the factor
        // shows up directly. In the half row it is -0.5, giving y = -0.5 and z = 0.5. The smallest
        // mesh has 3 vertices, so vertex 2 exists in each row.
        EXPECT_FLOAT_EQ(after[0].y, factor);
        EXPECT_FLOAT_EQ(after[2].z, -factor);
        // The inverse runs under the same value, count and flag, so a row in which apply did
        // nothing must leave the mesh alone here too. The comparison has a tolerance because
        // adding and subtracting floats may round.
        EXPECT_EQ(morph.applyInverse(*mesh, node), 0u);
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(kyMeshPoints(*mesh)[i].x, before[i].x, 1e-6) << "the inverse restores vertex " << i;
        g_applyMorphs = true;
    }
}

TEST_F(KyMorphCase, DeltasOfOneVertexAddUpAndSetChangesAnnounce)
{
    KyMorph morph;
    int changes = 0;
    QObject::connect(&morph, &KyModifier::currentValueChanged, &morph, [&changes] { ++changes; });
    // Passing false turns off the duplicate check, so both deltas of vertex 1 stay in the set. At
    // value 1 they add up to 1.5 and take the vertex from x = 1 to 2.5.
    morph.getDeltas()->addDelta(1, KyVec3(1, 0, 0), false);
    morph.getDeltas()->addDelta(1, KyVec3(0.5f, 0, 0), false);
    EXPECT_EQ(changes, 2);
    morph.getValueChannel()->setValue(0, 1.0f);
    KyTSharedPointer<KyVertexMesh> mesh = kyLine(2);
    morph.apply(*mesh, node);
    EXPECT_FLOAT_EQ(kyMeshPoints(*mesh)[1].x, 2.5f);

    // A new set announces through the morph, the old one no longer does.
    auto* other = new KyMorphDeltas();
    KyMorphDeltas* old = morph.getDeltas();
    // This extra reference keeps the old set alive once the morph lets go of it; without it the
    // checks on old below would touch a deleted object. It is given back by the unref further
    // down.
    old->ref();
    morph.setDeltas(other);
    EXPECT_EQ(morph.getDeltas(), other);
    // The morph's reference is the single one on the new set, and the test's own is the single one
    // left on the old set.
    EXPECT_EQ(other->getRefCount(), 1);
    EXPECT_EQ(old->getRefCount(), 1);
    changes = 0;
    // The old set still changes and still signals, but the morph must no longer pass that on.
    old->addDelta(3, KyVec3(1, 1, 1));
    EXPECT_EQ(changes, 0);
    other->setVertCount(2);
    EXPECT_EQ(changes, 1);
    old->unref();

    KyMessageCatcher catcher;
    // A null set is refused with a warning and the morph keeps the one it has, so getDeltas does
    // not turn null this way.
    morph.setDeltas(nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyMorph::setDeltas()")));
    EXPECT_EQ(morph.getDeltas(), other);
}

TEST_F(KyMorphCase, NamesReachChannelSetAndMap)
{
    KyMorph morph;
    // The name goes to three places at once: the morph, its value channel's label and its delta
    // set.
    morph.setName("Smile");
    EXPECT_EQ(morph.objectName(), QStringLiteral("Smile"));
    EXPECT_EQ(morph.getValueChannel()->getLabel(), QStringLiteral("Smile"));
    EXPECT_EQ(morph.getDeltas()->objectName(), QStringLiteral("Smile"));
    // The set takes its file name from its object name and its number of deltas, here none, which
    // gives Smile_0. The name therefore has to be set before the paths.
    morph.setStorablePaths(QStringLiteral("figure/"));
    EXPECT_EQ(morph.getDeltas()->getFilename(), QStringLiteral("figure/morphs/Smile_0.ksd"));

    KyMaskedMorph masked;
    masked.setName("Smile");
    // The two channels of a masked morph need different labels, so the mask's channel gets a
    // suffix while the value channel and the map carry the plain name.
    EXPECT_EQ(masked.getControlChannel()->getLabel(), QStringLiteral("Smile Mask"));
    EXPECT_EQ(masked.getValueChannel()->getLabel(), QStringLiteral("Smile"));
    ASSERT_NE(masked.getMap(), nullptr);
    EXPECT_EQ(masked.getMap()->objectName(), QStringLiteral("Smile"));
    masked.setStorablePaths(QStringLiteral("figure/"));
    EXPECT_EQ(masked.getMap()->getFilename(), QStringLiteral("figure/morphMaps/Smile.") + masked.getMap()->getExtension());

    KyMessageCatcher catcher;
    // The whole list of warnings is compared, so a null name must give one warning per call, and
    // the masked morph must warn under its own class name without a second warning from KyMorph.
    // The old name stays.
    morph.setName(nullptr);
    masked.setName(nullptr);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyMorph::setName()"),
                                               QStringLiteral("NULL pointer passed to KyMaskedMorph::setName()")}));
    EXPECT_EQ(morph.objectName(), QStringLiteral("Smile"));
}

TEST_F(KyMorphCase, MaskLimitsTheVerticesThatMove)
{
    struct Row
    {
        const char* what;
        bool inverted;
        float control;
        bool withMap;
        // A vertex that moves takes the whole offset of 1; the mask decides whether it moves and
        // does not scale it. The map holds 0, 0.5 and 1 for vertices 0 to 2. With the control at
        // 0.5 the values 0 and 0.5 move and 1 stays; inverted, 0.5 and 1 move. With the control at
        // 0 the value 0 still moves, so the limit itself counts as open.
        std::vector<float> moved;
    };
    const Row rows[] = {
        {"half", false, 0.5f, true, {1, 1, 0, 0}},
        {"half inverted", true, 0.5f, true, {0, 1, 1, 0}},
        {"nothing open", false, 0.0f, true, {1, 0, 0, 0}},
        {"all open", false, 1.0f, true, {1, 1, 1, 0}},
        {"no map", false, 1.0f, false, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KyMaskedMorph morph;
        // The map is fetched before it may be replaced by null further down, and it gets its three
        // values here.
        KyMap* map = morph.getMap();
        for (float m : {0.0f, 0.5f, 1.0f})
            map->appendFloatValue(m);
        // Vertex 3 lies at the map's count: skipped although the mesh has it.
        for (int i = 0; i < 4; ++i)
            morph.getDeltas()->addDelta(i, KyVec3(1, 0, 0));
        // The full value keeps the channel's strength out of the result, so what stays at 0 was
        // held back by the mask.
        morph.getValueChannel()->setValue(0, 1.0f);
        morph.getControlChannel()->setValue(0, row.control);
        morph.invertMap(row.inverted);
        if (!row.withMap)
            morph.setMap(nullptr);
        KyTSharedPointer<KyVertexMesh> mesh = kyLine(4);
        morph.apply(*mesh, node);
        const std::vector<KyVec3> after = kyMeshPoints(*mesh);
        // The mesh starts with vertex i at x = i, so subtracting i leaves the offset.
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(after[size_t(i)].x - float(i), row.moved[size_t(i)]) << "vertex " << i;
    }
}

TEST_F(KyMorphCase, EveryHeldMapAnnouncesItsChanges)
{
    KyMaskedMorph morph;
    int changes = 0;
    QObject::connect(&morph, &KyModifier::currentValueChanged, &morph, [&changes] { ++changes; });
    // Which of the two calls announces is left open: the test asks for at least one change from
    // the pair and keeps the number as the base for the later counts.
    morph.getMap()->appendFloatValue(0.5f);
    morph.getMap()->clearAllData();
    const int fromFirst = changes;
    EXPECT_GT(fromFirst, 0);

    auto* later = new KyMap(KyMap::FLOAT_MAP);
    KyMap* first = morph.getMap();
    // Keeps the first map alive after setMap lets go of it, so that it can still be changed and
    // listened for.
    first->ref();
    morph.setMap(later);
    // Replacing the map counts as one change of the morph by itself.
    EXPECT_EQ(changes, fromFirst + 1);
    first->appendFloatValue(0.75f);
    first->clearAllData();
    EXPECT_EQ(changes, fromFirst + 1) << "the map let go of is not heard";
    later->appendFloatValue(0.1f);
    later->clearAllData();
    EXPECT_GT(changes, fromFirst + 1) << "the map set later is heard like the constructor's";
    first->unref();

    changes = 0;
    // The second call sets the state the morph already has and must stay silent, so two calls give
    // one change.
    morph.invertMap(true);
    morph.invertMap(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(morph.isMapInverted());
}

TEST_F(KyMorphCase, SectionsFollowTheElementsWithTheirTags)
{
    auto* morph = new KyMorph();
    morph->setName("Smile");
    morph->getDeltas()->addDelta(1, KyVec3(0, 1, 0));
    morph->getValueChannel()->setValue(0, 0.75f);
    auto* masked = new KyMaskedMorph();
    masked->setName("Brow");
    masked->getMap()->appendFloatValue(0.3f);
    masked->getControlChannel()->setValue(0, 0.6f);
    auto* offset = new KyObjectOffset();
    KyMatrix3 m;
    m.set(0, 1, 0.5f);
    m.set(3, 2, 7.0f);
    offset->setMatrix(m);
    // The set and the map get their file names here, before the file that refers to them is
    // written.
    morph->setStorablePaths(QStringLiteral("sections/"));
    masked->setStorablePaths(QStringLiteral("sections/"));
    KyTestFileRoot writer;
    // The writer lives to the end of this test, so the set and the map are still in memory when
    // the file is read back. That is why the read morphs are expected to hold the very same
    // objects.
    writer.owned = {morph, masked, offset};
    const QString path = KyPropertyTestFiles::path(QStringLiteral("morphs.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(path, {morph, masked, offset}), 0u);

    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    // Takes the last n sections, so whatever a definition writes ahead of them does not matter to
    // the checks. It needs at least n sections.
    const auto tail = [](const KyWalkedSections& sections, int n) { return sections.mid(sections.size() - n); };
    const auto morphs = kyWalkedDefinitions(walked, kyMorphId);
    ASSERT_EQ(morphs.size(), 1);
    const auto m2 = tail(morphs[0], 2);
    EXPECT_EQ(m2[0].first, 128);
    // The default of -1 differs from the expected tag, so a section without a pointer record fails
    // instead of passing as tag 0.
    EXPECT_EQ(kyPointerTags(m2[0].second).value(0, -1), 0) << "a storable reference under tag 0";
    EXPECT_EQ(m2[1].first, 129);
    // Comparing the whole list also demands that the section holds exactly one pointer record.
    EXPECT_EQ(kyPointerTags(m2[1].second), QList<int>{16});
    const auto maskeds = kyWalkedDefinitions(walked, kyMaskedMorphId);
    ASSERT_EQ(maskeds.size(), 1);
    const auto k3 = tail(maskeds[0], 3);
    // The masked morph writes the same two sections as a plain morph and then adds its own section
    // 144.
    EXPECT_EQ((QList<int>{k3[0].first, k3[1].first, k3[2].first}), (QList<int>{128, 129, 144}));
    EXPECT_EQ(kyPointerTags(k3[2].second).value(0, -1), 0);
    const auto offsets = kyWalkedDefinitions(walked, kyObjectOffsetId);
    ASSERT_EQ(offsets.size(), 1);
    // More than one section is needed, or the matrix would come first merely by being alone.
    ASSERT_GT(offsets[0].size(), 1);
    EXPECT_EQ(offsets[0][0].first, 128) << "the matrix comes before the element";

    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    // Positions in the root follow the order in which the three were passed to write.
    auto* readMorph = root.readAt<KyMorph>(0);
    auto* readMasked = root.readAt<KyMaskedMorph>(1);
    auto* readOffset = root.readAt<KyObjectOffset>(2);
    ASSERT_TRUE(readMorph && readMasked && readOffset);
    EXPECT_FLOAT_EQ(float(readMorph->getValueChannel()->getValue(0)), 0.75f);
    EXPECT_EQ(readMorph->getDeltas(), morph->getDeltas()) << "a set still in memory is shared";
    EXPECT_FLOAT_EQ(float(readMasked->getControlChannel()->getValue(0)), 0.6f);
    ASSERT_NE(readMasked->getMap(), nullptr);
    EXPECT_EQ(readMasked->getMap(), masked->getMap());
    EXPECT_EQ(readOffset->getMatrix(), m);
}

TEST_F(KyMorphCase, MorphsOfOneFileShareOneSetLoadedAtFirstApply)
{
    const QString path = KyPropertyTestFiles::path(QStringLiteral("shared.kav"));
    {
        auto* a = new KyMorph();
        a->setName("Smile");
        for (int i = 0; i < 3; ++i)
            a->getDeltas()->addDelta(i, KyVec3(0, 0, 1));
        // The second morph is built on the first one's set, so the file has to refer to one set
        // twice.
        auto* b = new KyMorph(a->getDeltas());
        // setObjectName names the morph alone. setName would also rename the shared set, and with
        // it the file name that the set gets in the next step.
        b->setObjectName(QStringLiteral("SmileToo"));
        a->setStorablePaths(QStringLiteral("shared/"));
        KyTestFileRoot writer;
        // The writer goes out of scope before the read, unlike in the test above, so the set has
        // to come from its file and not from memory.
        writer.owned = {a, b};
        ASSERT_EQ(KyPropertyTestFiles::write(path, {a, b}), 0u);
    }
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* a = root.readAt<KyMorph>(0);
    auto* b = root.readAt<KyMorph>(1);
    ASSERT_TRUE(a && b);
    // Both morphs must get one object; otherwise the loading done through one of them below would
    // not show in the other.
    ASSERT_EQ(a->getDeltas(), b->getDeltas());
    EXPECT_FALSE(a->getDeltas()->hasDeltas()) << "the set waits for its first use";
    // Asking for the number does not load the file: it answers 0 until the set is used.
    EXPECT_EQ(a->getDeltas()->getNumDeltas(), 0);
    a->getValueChannel()->setValue(0, 1.0f);
    KyTSharedPointer<KyVertexMesh> mesh = kyLine(3);
    // The load happens inside apply of the first morph, and the second sees the three deltas
    // without being applied itself. Each delta moves z by 1 at full value.
    a->apply(*mesh, node);
    EXPECT_TRUE(b->getDeltas()->hasDeltas());
    EXPECT_EQ(b->getDeltas()->getNumDeltas(), 3);
    EXPECT_FLOAT_EQ(kyMeshPoints(*mesh)[2].z, 1.0f);
}

TEST_F(KyMorphCase, NullSetInAFileKeepsTheSet)
{
    // The set's reference in section 128 has the id 0, which reads as null. The file is put
    // together by hand because a morph refuses a null set and so cannot be made to write one.
    const QByteArray sections = KyTestBytes().section(128, KyTestBytes::localRef(0, 0)).bytes;
    const QByteArray bytes = KyTestBytes::withInfo(0x01040a00)
                                 .section(100, KyTestBytes::localRef(0, 1))
                                 .raw(KyTestBytes::legacyDefinition(kyMorphId, QStringLiteral("Empty"), sections))
                                 .bytes;
    const QString path = kyTestWriteBytes(QStringLiteral("nullset.kav"), bytes);
    KyMessageCatcher catcher;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* morph = root.readAt<KyMorph>(0);
    ASSERT_NE(morph, nullptr);
    // The reader goes through setDeltas, as its warning shows, so the refusal there also covers
    // files: reading succeeds and the morph keeps the set it was made with.
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyMorph::setDeltas()")));
    EXPECT_NE(morph->getDeltas(), nullptr);
}

TEST_F(KyMorphCase, ScriptFactorySharesTheSetItIsGiven)
{
    const KyClassFactory* factory = KyApp::findClassFactory(QStringLiteral("KyMorph"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->classID(), KyGUID::fromLegacyClassID(kyMorphId));
    // A script's set handed to the new morph, and a morph made from something that is no set.
    QJSValue made = KyScript::evaluate(QStringLiteral(
        "var d = new KyMorphDeltas(); [d, new KyMorph(d), new KyMorph(3)]"));
    auto* deltas = qobject_cast<KyMorphDeltas*>(made.property(0).toQObject());
    auto* shared = qobject_cast<KyMorph*>(made.property(1).toQObject());
    auto* plain = qobject_cast<KyMorph*>(made.property(2).toQObject());
    ASSERT_NE(deltas, nullptr);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(plain, nullptr);
    // The set passed to the constructor is taken as it is, not copied, whereas the argument 3 is
    // ignored and that morph gets a set of its own.
    EXPECT_EQ(shared->getDeltas(), deltas);
    EXPECT_NE(plain->getDeltas(), deltas);
    // The morph holds the set now, counted once; the morphs are still the script's.
    EXPECT_EQ(deltas->getRefCount(), 1);
    // The script made the set, but once a morph holds it, it must leave the script's ownership, or
    // the collector could delete a set that is still counted.
    EXPECT_FALSE(KyScriptOwnership::isScripts(deltas));
    EXPECT_TRUE(KyScriptOwnership::isScripts(shared));

    // Once no script refers to them, the collector deletes the morphs, and the set goes with the
    // last morph that held it, once.
    const QPointer<KyMorphDeltas> watched = deltas;
    const QPointer<KyMorph> watchedMorph = shared;
    // The array still refers to both morphs, so it has to be let go of before the collector runs.
    made = QJSValue();
    kyScriptEngine->getInterpreter()->collectGarbage();
    // Deletions that were put off wait for an event loop, and none runs in this test, so they are
    // carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchedMorph.isNull());
    EXPECT_TRUE(watched.isNull());
}
