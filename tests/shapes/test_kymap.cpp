// Maps: typed access over the five types, conversions, growth, discontinuities and the builder,
// and the map's own file as an outside reader sees it, sound and damaged.
#include "base/kyerrorcodes.h"
#include "base/kytsharedpointer.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyshapestestclasses.h"
#include "kytestprogram.h"
#include "kytestsections.h"
#include "kytesthome.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sizes the map with setNumValues() instead of appends, so a test gets indices to work with
// although no value was ever written. The tests that use it therefore read through wrong types or
// bad indices, or start from a count of 0.
KyTSharedPointer<KyMap> kyTestMap(KyMap::MapType type, int values)
{
    KyTSharedPointer<KyMap> map(new KyMap(type));
    map->setNumValues(values);
    return map;
}

} // namespace

// Every family reports the operation it stands for: the Vec forms name their Value form.
TEST(KyMapAccess, WrongTypeWarnsWithTheOperationAndChangesNothing)
{
    // One call that does not fit the map's type. The warning field holds just the method name; the
    // loop builds the full message around it.
    struct Case
    {
        KyMap::MapType type; // of the map the call is made on
        const char* warning;
        std::function<void(KyMap&)> call;
    };
    // The lambdas that append these arrays capture them by reference, so both have to outlive the
    // loop over the cases.
    const float two[2] = {1, 2};
    const float three[3] = {1, 2, 3};
    // The scalar getters are expected to answer 0 on a mismatch, the pnt getters to answer the
    // map's default. That default is 7, 8, 0, both when a three-float map is asked for two floats
    // and when a two-float map is asked for three.
    const Case cases[] = {
        {KyMap::INT_MAP, "getFloatValue", [](KyMap& m) { EXPECT_EQ(m.getFloatValue(0), 0.0f); }},
        {KyMap::FLOAT_MAP, "setDefaultPnt2Value", [](KyMap& m) { m.setDefaultPnt2Vec(KyVec3(1, 2, 0)); }},
        {KyMap::FLOAT_MAP, "setDefaultPnt3Value", [](KyMap& m) { m.setDefaultPnt3Vec(KyVec3(1, 2, 3)); }},
        {KyMap::FLOAT_MAP, "setPnt2Value", [](KyMap& m) { m.setPnt2Vec(0, KyVec3(1, 2, 0)); }},
        {KyMap::FLOAT_MAP, "setPnt3Value", [](KyMap& m) { m.setPnt3Vec(0, KyVec3(1, 2, 3)); }},
        {KyMap::FLOAT3_MAP, "getPnt2Value", [](KyMap& m) { EXPECT_EQ(m.getPnt2Vec(0), KyVec3(7, 8, 0)); }},
        {KyMap::FLOAT2_MAP, "getPnt3Value", [](KyMap& m) { EXPECT_EQ(m.getPnt3Vec(0), KyVec3(7, 8, 0)); }},
        {KyMap::FLOAT_MAP, "appendPnt2Value", [&](KyMap& m) { m.appendPnt2Value(two); }},
        {KyMap::FLOAT_MAP, "appendPnt3Value", [&](KyMap& m) { m.appendPnt3Value(three); }},
        {KyMap::SHORT_MAP, "appendIntValue", [](KyMap& m) { m.appendIntValue(4); }},
        {KyMap::INT_MAP, "appendShortValue", [](KyMap& m) { m.appendShortValue(4); }},
        {KyMap::INT_MAP, "appendFloatValue", [](KyMap& m) { m.appendFloatValue(4); }},
        {KyMap::FLOAT_MAP, "setIntValue", [](KyMap& m) { m.setIntValue(0, 4); }},
        {KyMap::FLOAT_MAP, "setShortValue", [](KyMap& m) { m.setShortValue(0, 4); }},
        {KyMap::INT_MAP, "setFloatValue", [](KyMap& m) { m.setFloatValue(0, 4); }},
        {KyMap::FLOAT_MAP, "getIntValue", [](KyMap& m) { EXPECT_EQ(m.getIntValue(0), 0); }},
        {KyMap::FLOAT_MAP, "getShortValue", [](KyMap& m) { EXPECT_EQ(m.getShortValue(0), 0); }},
        {KyMap::FLOAT_MAP, "setDefaultIntValue", [](KyMap& m) { m.setDefaultIntValue(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        const KyTSharedPointer<KyMap> map = kyTestMap(c.type, 2);
        // A default of the map's own type, which a failed pnt get hands back.
        const float seven[3] = {7, 8, 0};
        // The default has to be set through the setter of the map's own type, since the setter of
        // another type is itself one of the refused calls above.
        if (c.type == KyMap::FLOAT2_MAP)
            map->setDefaultPnt2Value(seven);
        if (c.type == KyMap::FLOAT3_MAP)
            map->setDefaultPnt3Value(seven);
        // Created after the map and its default are ready, so the list compared below holds what
        // the call under test reports and nothing from the setup.
        KyMessageCatcher catcher;
        c.call(*map);
        // The whole list is compared, which demands exactly one warning: a Vec form that reported
        // once itself and once more through its Value form would fail here.
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Incorrect map type in KyMap::%1()").arg(QLatin1String(c.warning))});
        // A refused append must not leave a new entry behind, so the count stays at the 2 the map
        // was made with.
        EXPECT_EQ(map->getNumValues(), 2);
        EXPECT_EQ(map->getType(), c.type);
    }
}

// The maps here have the right type and three values, so valid indices are 0 to 2. The cases use
// 3, the first one past the end, 5 further out, and -1 below the start.
TEST(KyMapAccess, BadIndexWarnsAndGetsGiveTheFallback)
{
    struct Case
    {
        KyMap::MapType type;
        const char* message;
        // Selects the channel the message is expected on. It is true for setFloatValue, which
        // reports a bad index as a debug message, while the other rows expect a warning.
        bool debugOnly;
        std::function<void(KyMap&)> call;
    };
    const float two[2] = {5, 6};
    const Case cases[] = {
        {KyMap::FLOAT_MAP, "getFloatValue", false, [](KyMap& m) { EXPECT_EQ(m.getFloatValue(3), 0.0f); }},
        {KyMap::FLOAT_MAP, "setFloatValue", true, [](KyMap& m) { m.setFloatValue(-1, 9); }},
        {KyMap::FLOAT2_MAP, "getPnt2Value", false,
         [](KyMap& m) {
             // The Value form returns a pointer, and even for a bad index it has to lead to two
             // readable floats, here the default's 0.25 and 0.5.
             const float* v = m.getPnt2Value(5);
             EXPECT_EQ(v[0], 0.25f);
             EXPECT_EQ(v[1], 0.5f);
         }},
        {KyMap::FLOAT2_MAP, "getPnt2Value", false, [](KyMap& m) { EXPECT_EQ(m.getPnt2Vec(5), KyVec3(0.25f, 0.5f, 0.0f)); }},
        {KyMap::FLOAT2_MAP, "setPnt2Value", false, [&](KyMap& m) { m.setPnt2Value(3, two); }},
        {KyMap::FLOAT2_MAP, "setPnt2Value", false, [](KyMap& m) { m.setPnt2Vec(3, KyVec3(1, 1, 0)); }},
        {KyMap::FLOAT3_MAP, "getPnt3Value", false, [](KyMap& m) { EXPECT_EQ(m.getPnt3Vec(-1), KyVec3(0.25f, 0.5f, 0.75f)); }},
        {KyMap::FLOAT3_MAP, "setPnt3Value", false, [](KyMap& m) { m.setPnt3Vec(3, KyVec3(1, 1, 1)); }},
        {KyMap::INT_MAP, "getIntValue", false, [](KyMap& m) { EXPECT_EQ(m.getIntValue(3), 0); }},
        {KyMap::INT_MAP, "setIntValue", false, [](KyMap& m) { m.setIntValue(3, 1); }},
        {KyMap::SHORT_MAP, "getShortValue", false, [](KyMap& m) { EXPECT_EQ(m.getShortValue(3), 0); }},
        {KyMap::SHORT_MAP, "setShortValue", false, [](KyMap& m) { m.setShortValue(3, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const KyTSharedPointer<KyMap> map = kyTestMap(c.type, 3);
        // Quarters are exact in binary floating point, so the cases can compare for equality
        // without a tolerance.
        const float def[3] = {0.25f, 0.5f, 0.75f};
        if (c.type == KyMap::FLOAT2_MAP)
            map->setDefaultPnt2Value(def);
        if (c.type == KyMap::FLOAT3_MAP)
            map->setDefaultPnt3Value(def);
        KyMessageCatcher catcher;
        c.call(*map);
        const QStringList expected{QStringLiteral("Index out of range in KyMap::%1()").arg(QLatin1String(c.message))};
        // Both channels are checked: the expected one must hold this single message and the other
        // must be empty, so a message sent to the wrong channel, or to both, fails.
        EXPECT_EQ(c.debugOnly ? catcher.debugs() : catcher.warnings(), expected);
        EXPECT_EQ(c.debugOnly ? catcher.warnings() : catcher.debugs(), QStringList());
    }
}

TEST(KyMapAccess, ArraysAreThoseOfTheOwnTypeOnly)
{
    // A count of 0 allocates nothing, which is why the array pointer is still null until the first
    // append.
    const KyTSharedPointer<KyMap> map = kyTestMap(KyMap::FLOAT2_MAP, 0);
    EXPECT_EQ(map->getPnt2ArrayPtr(), nullptr) << "nothing allocated yet";
    const float uv[2] = {0.5f, 0.75f};
    map->appendPnt2Value(uv);
    // The z of 99 has no place in a two-float value. If it were stored, block[2] and block[3]
    // would not be followed by the end of the second value and a third append would land askew.
    map->appendPnt2Vec(KyVec3(1, 2, 99));
    const float* block = map->getPnt2ArrayPtr();
    ASSERT_NE(block, nullptr);
    // Back to back, two floats a value.
    EXPECT_EQ(block[0], 0.5f);
    EXPECT_EQ(block[1], 0.75f);
    EXPECT_EQ(block[2], 1.0f);
    EXPECT_EQ(block[3], 2.0f);
    // The block exists by now, so these nulls come from the type alone: memory of one type is not
    // handed out as another.
    EXPECT_EQ(map->getFloatArrayPtr(), nullptr);
    EXPECT_EQ(map->getPnt3ArrayPtr(), nullptr);
    EXPECT_EQ(map->getIntArrayPtr(), nullptr);
    EXPECT_EQ(map->getShortArrayPtr(), nullptr);
}

// Follows one map through a chain of conversions, then takes fresh maps for the remaining pairs.
// The second argument of setMapType() asks for the values to be kept.
TEST(KyMapTypes, ConversionsKeepTheValuesAndTheDefault)
{
    // A map made without a type holds floats, which the appends below rely on.
    KyTSharedPointer<KyMap> map(new KyMap);
    map->appendFloatValue(1.5f);
    map->appendFloatValue(-2.7f);
    map->setDefaultFloatValue(3.9f);
    map->setMapType(KyMap::FLOAT2_MAP, true);
    EXPECT_EQ(map->getNumValues(), 2);
    // A scalar becomes the x of a point and the components it has no value for become 0.
    EXPECT_EQ(map->getPnt2Vec(0), KyVec3(1.5f, 0, 0));
    EXPECT_EQ(map->getPnt2Vec(1), KyVec3(-2.7f, 0, 0));
    // Index 9 is out of range for two values, so the getter answers with the default, and 3.9 has
    // to come back as 3.9, 0.
    EXPECT_EQ(map->getPnt2Vec(9), KyVec3(3.9f, 0, 0)) << "the default converts too";
    // From points to ints the x is kept and cut toward zero: 1.5 gives 1 and -2.7 gives -2, not
    // -3.
    map->setMapType(KyMap::INT_MAP, true);
    EXPECT_EQ(map->getIntValue(0), 1);
    EXPECT_EQ(map->getIntValue(1), -2);
    // Two values would need far less. The 512 comes from the block the first append allocated and
    // is carried through both conversions.
    EXPECT_EQ(map->getCapacity(), 512) << "the new array has the old capacity";

    // The rest of the table: int keeps its precision into float, and its low 16 bits into short.
    struct Row
    {
        KyMap::MapType to;
        KyVec3 first; // through getFloatValue, getPnt2Vec, getPnt3Vec or the int getters as x
    };
    // 70000 is beyond the 32767 a short can hold, so the short row expects 70000 - 65536 = 4464. A
    // float represents 70000 exactly, so the other rows expect it unchanged.
    const Row rows[] = {
        {KyMap::FLOAT_MAP, KyVec3(70000, 0, 0)},
        {KyMap::FLOAT2_MAP, KyVec3(70000, 0, 0)},
        {KyMap::FLOAT3_MAP, KyVec3(70000, 0, 0)},
        {KyMap::SHORT_MAP, KyVec3(70000 - 65536, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.to));
        KyTSharedPointer<KyMap> ints(new KyMap(KyMap::INT_MAP));
        ints->appendIntValue(70000);
        ints->setMapType(row.to, true);
        switch (row.to) {
        case KyMap::FLOAT_MAP:
            EXPECT_EQ(ints->getFloatValue(0), row.first.x);
            break;
        case KyMap::FLOAT2_MAP:
            EXPECT_EQ(ints->getPnt2Vec(0), row.first);
            break;
        case KyMap::FLOAT3_MAP:
            EXPECT_EQ(ints->getPnt3Vec(0), row.first);
            break;
        // SHORT_MAP is the one row without a case of its own, so it ends up here.
        default:
            EXPECT_EQ(ints->getShortValue(0), short(row.first.x));
        }
    }
    KyTSharedPointer<KyMap> points(new KyMap(KyMap::FLOAT3_MAP));
    points->appendPnt3Vec(KyVec3(-3.75f, 2, 1));
    // Going from three floats to two drops the z, so the 1 is gone and the getter fills in 0. The
    // next step to short keeps x alone and cuts -3.75 to -3.
    points->setMapType(KyMap::FLOAT2_MAP, true);
    EXPECT_EQ(points->getPnt2Vec(0), KyVec3(-3.75f, 2, 0));
    points->setMapType(KyMap::SHORT_MAP, true);
    EXPECT_EQ(points->getShortValue(0), -3);
}

TEST(KyMapTypes, WithoutDataAndUnknownTypes)
{
    KyTSharedPointer<KyMap> map(new KyMap);
    map->appendFloatValue(1);
    // With false the conversion gives up the values together with their array: count and capacity
    // are both 0 and the new type's pointer is null until something is appended.
    map->setMapType(KyMap::INT_MAP, false);
    EXPECT_EQ(map->getNumValues(), 0);
    EXPECT_EQ(map->getCapacity(), 0);
    EXPECT_EQ(map->getIntArrayPtr(), nullptr);
    EXPECT_TRUE(map->hasChanged());

    KyMessageCatcher catcher;
    // The cast produces a value outside the enum's named types. The request is refused as a whole,
    // so the map remains the INT_MAP it was.
    map->setMapType(KyMap::MapType(9), true);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unknown map type specified in KyMap::setMapType()")});
    EXPECT_EQ(map->getType(), KyMap::INT_MAP);
    catcher.clear();
    // A constructor cannot refuse, so an unknown type gives a map that warns and reports 0
    // dimensions.
    KyTSharedPointer<KyMap> odd(new KyMap(KyMap::MapType(-1)));
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unknown map type specified in KyMap::KyMap()")});
    EXPECT_EQ(odd->getNumDimensions(), 0);
}

TEST(KyMapGrowth, AppendsGrowByTheBlockThenByHalfTheCapacity)
{
    KyTSharedPointer<KyMap> map(new KyMap);
    // Records each new capacity once, which turns 2000 appends into the short sequence of growth
    // steps.
    std::vector<int> capacities;
    for (int i = 0; i < 2000; ++i) {
        map->appendFloatValue(float(i));
        if (capacities.empty() || capacities.back() != map->getCapacity())
            capacities.push_back(map->getCapacity());
    }
    // Each step adds 512 or half the capacity, whichever is larger: 512 + 512 = 1024, 1024 + 512 =
    // 1536, then 1536 + 768 = 2304, which is enough for 2000 values.
    EXPECT_EQ(capacities, (std::vector<int>{512, 1024, 1536, 2304}));
    // Samples 0, 499, 998, 1497 and 1996, so that each of the four growth stages has at least one
    // value that must have survived the later reallocations.
    for (int i = 0; i < 2000; i += 499)
        EXPECT_EQ(map->getFloatValue(i), float(i));

    int modified = 0;
    // Connected after the appends so that the counter sees the clears and nothing earlier.
    QObject::connect(map.getPointer(), &KyMap::mapModified, [&] { ++modified; });
    map->clearAllData();
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(map->getCapacity(), 2304) << "the allocation is kept";
    map->clearAllData();
    EXPECT_EQ(modified, 1) << "an empty map emits nothing";
}

// Works on one int map throughout, so each step relies on the state the one before left: 10 to 13,
// then 14 appended, then reversed, then enlarged.
TEST(KyMapGrowth, SetNumValuesAndReorderCheckWhatTheyAreGiven)
{
    KyTSharedPointer<KyMap> map(new KyMap(KyMap::INT_MAP));
    for (int i = 0; i < 4; ++i)
        map->appendIntValue(10 + i);
    KyMessageCatcher catcher;
    map->setNumValues(-3);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Negative count specified in KyMap::setNumValues()")});
    EXPECT_EQ(map->getNumValues(), 4);
    // Appending after the refused count shows that the write position was left alone too: the new
    // value must land at index 4.
    map->appendIntValue(14);
    EXPECT_EQ(map->getIntValue(4), 14);

    catcher.clear();
    // The order takes one entry per value and no length is passed, so the array needs five
    // entries. The bad 512 comes after 1 and 0; had entries been moved while checking, 10 and 11
    // would already be swapped.
    const int outside[] = {1, 0, 512, 2, 3};
    map->reorderEntries(nullptr, outside);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyMap::reorderEntries()")});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map->getIntValue(i), 10 + i) << "unchanged";
    catcher.clear();
    map->reorderEntries(nullptr, nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL indices pointer passed to KyMap::reorderEntries()")});

    const int reversed[] = {4, 3, 2, 1, 0};
    map->reorderEntries(nullptr, reversed);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map->getIntValue(i), 14 - i);

    // An explicit count above the capacity allocates exactly that many, 600, and not the 1024 an
    // append would have grown to. Index 3 holds 11 because of the reversal: 14 - 3.
    map->setNumValues(600);
    EXPECT_EQ(map->getCapacity(), 600);
    EXPECT_EQ(map->getIntValue(3), 11) << "old values copied";
}

// Seen from outside: the program makes a map from a script and the warning reaches its log.
TEST(KyMapScript, ARunOnceScriptMakesAMapAndConvertsIt)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("map"));
    // Type 3 is the int type, as getIntValue() answers 1 and -2 after the conversion. Index 7 is
    // beyond the two values and so provokes the warning. The closing quit() lets the program end
    // by itself, which the check for a timeout depends on.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/map.ks"),
                          "var m = new KyMap();\n"
                          "m.appendFloatValue(1.5);\n"
                          "m.appendFloatValue(-2.7);\n"
                          "m.setMapType(3, true);\n"
                          "App.log(\"ints \" + m.getIntValue(0) + \" \" + m.getIntValue(1) + \" \" + m.getType());\n"
                          "m.getIntValue(7);\n"
                          "var v = new KyVertexMap();\n"
                          "App.log(\"vertex map \" + v.discontinuous);\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    // Checked before the exit code, which means something only for a run that ended by itself.
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Each text must be a complete line of the log, but other lines may stand between them and
    // their order is not checked.
    for (const char* line : {"ints 1 -2 3", "WARNING: Index out of range in KyMap::getIntValue()", "vertex map false"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.log.toStdString();
}

TEST(KyVertexMapDiscontinuities, TheBuilderSplitsOnlyWhereAValueDiffers)
{
    // The shared values take the slots 0 to 3, one per vertex, so the first value split off goes
    // to slot 4.
    const int vertexCount = 4;
    KyVertexMapBuilder builder(vertexCount, KyMap::FLOAT2_MAP);
    const int a = 1;
    const int b = 2;
    const float same[2] = {0.5f, 0.5f};
    const float u[2] = {0.25f, 0.75f};
    const float w[2] = {0.25f, 0.8f}; // one component differs
    // The arguments are vertex, facet and value. Vertex a gets the same value from facets 0 and 1,
    // vertex b two that differ in the second component, 0.75 against 0.8.
    builder.setPnt2Value(a, 0, same);
    builder.setPnt2Value(a, 1, same);
    builder.setPnt2Value(b, 0, u);
    builder.setPnt2Value(b, 1, w);
    KyTSharedPointer<KyVertexMap> map(builder.getMap());
    ASSERT_FALSE(map.isNull());
    EXPECT_TRUE(map->isDiscontinuous());
    EXPECT_FALSE(map->findDiscontinuousVertex(a).isValid());
    const KyDctVertex record = map->findDiscontinuousVertex(b);
    ASSERT_TRUE(record.isValid());
    EXPECT_EQ(map->getDiscontinuousVerts().count(), 1);
    // Facet 0 set the value in b's own slot and needs no entry. Only facet 1, which differed, is
    // recorded.
    EXPECT_EQ(record.getNumFacets(), 1);
    EXPECT_EQ(record.getFacetIndex(0), 1);
    EXPECT_EQ(record.getMapIndex(0), vertexCount);
    EXPECT_EQ(map->getMapIndex(b, 1), vertexCount);
    // A facet without a record falls back to the vertex's own index, which is how b with facet 0
    // and a with any facet find their values.
    EXPECT_EQ(map->getMapIndex(b, 0), b);
    EXPECT_EQ(map->getMapIndex(a, 1), a);
    EXPECT_EQ(map->getNumValues(), vertexCount + 1);
    EXPECT_EQ(map->getPnt2Vec(map->getMapIndex(b, 1)), KyVec3(0.25f, 0.8f, 0));
    EXPECT_EQ(map->getPnt2Vec(b), KyVec3(0.25f, 0.75f, 0));
    EXPECT_EQ(map->getPnt2Vec(0), KyVec3(0, 0, 0)) << "untouched vertices keep the default";

    // Typed starts: every value is the one given.
    KyVertexMapBuilder ints(3, 7);
    // The type follows from the start value's arguments: one int makes an INT_MAP, three floats
    // make a map of three-float points.
    EXPECT_EQ(ints.getMap()->getType(), KyMap::INT_MAP);
    EXPECT_EQ(ints.getMap()->getIntValue(2), 7);
    KyVertexMapBuilder points(2, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(points.getMap()->getPnt3Vec(1), KyVec3(1, 2, 3));
    points.setPnt3Vec(1, 4, KyVec3(1, 2, 3));
    EXPECT_FALSE(points.getMap()->isDiscontinuous()) << "the first corner replaces the start value";
    // Facet 5 is compared with what facet 4 stored for the same vertex, so an equal value needs no
    // second slot.
    points.setPnt3Vec(1, 5, KyVec3(1, 2, 3));
    EXPECT_FALSE(points.getMap()->isDiscontinuous()) << "an equal later corner adds nothing";
}

TEST(KyVertexMapDiscontinuities, UnknownTypesAndRecordHandles)
{
    KyMessageCatcher catcher;
    KyVertexMapBuilder builder(3, KyMap::MapType(7));
    // With an unknown type the builder has no map to hand out, so callers have to expect null
    // here.
    EXPECT_EQ(builder.getMap(), nullptr);
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("Unrecognized Map Type passed to KyVertexMapBuilder::KyVertexMapBuilder()")});
    builder.setFloatValue(0, 0, 1.0f); // no map: nothing to do

    // A handle without an index is invalid: its getters answer -1 and setting a facet has no
    // effect, so the count stays 0.
    KyDctVertex none;
    EXPECT_EQ(none.getIndex(), -1);
    EXPECT_EQ(none.getFacetIndex(0), -1);
    none.setFacetMapIdx(1, 2);
    EXPECT_EQ(none.getNumFacets(), 0);
    KyDctVertex record;
    record.setIndex(5);
    // Copied after setIndex() but before any facet is added, so facets that show up in the copy
    // can only come from shared data.
    const KyDctVertex copy = record;
    record.setFacetMapIdx(3, 30);
    record.setFacetMapIdx(4, 40);
    // Facet 3 is already there, so its map index changes from 30 to 33 instead of a third entry
    // being added.
    record.setFacetMapIdx(3, 33);
    EXPECT_EQ(copy.getNumFacets(), 2) << "copies share their data";
    EXPECT_EQ(copy.getMapIndex(copy.findFacet(3)), 33);
    // Removal closes the gap: facet 4 moves from position 1 to position 0, and position 1 then
    // answers -1. Positions held across a removal are no longer valid.
    record.removeFacet(3);
    EXPECT_EQ(copy.getFacetIndex(0), 4);
    EXPECT_EQ(copy.getMapIndex(0), 40);
    EXPECT_EQ(copy.getMapIndex(1), -1);

    // A discontinuous value of the wrong type leaves neither a record nor a value.
    KyTSharedPointer<KyVertexMap> map(new KyVertexMap(KyMap::FLOAT2_MAP));
    catcher.clear();
    // The append is refused by the two-float map. Had the record been made regardless, it would
    // name a slot that does not exist.
    map->addDctFloatValue(1, 2, 0.5f);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Incorrect map type in KyMap::appendFloatValue()")});
    EXPECT_FALSE(map->isDiscontinuous());
    EXPECT_EQ(map->getNumValues(), 0);
}

// The map's own file, written by the system and read by python's struct.
class KyMapFile : public testing::Test
{
protected:
    // A fatal failure in here makes googletest skip the test's body, so no test runs without a
    // working core or folder. An existing folder is fine, since mkpath() succeeds on it.
    void SetUp() override
    {
        core = std::make_unique<KyAppTestCore>();
        ASSERT_TRUE(core->init());
        folder = KyTestHome::path() + QStringLiteral("/content/maps");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // The sections' ids of a file, as the walker finds them.
    static QList<int> ids(const QString& path)
    {
        // ASSERT needs a function that returns void, so a parse error is recorded as a failure and
        // the sections found so far are still returned.
        const KyTestSectionFile file = kyTestReadSections(path);
        EXPECT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        QList<int> out;
        for (const KyTestSection& s : file.root)
            out << s.id;
        return out;
    }

    // Returns the load's error code, 0 for success, for the caller to compare.
    static unsigned int load(const KyTSharedPointer<KyTestVertexMap>& map, const QString& path)
    {
        map->setFilename(path, false);
        return map->loadFromFile();
    }

    // googletest builds a new fixture object for each test, so each one gets its own core, which
    // goes away with the fixture.
    std::unique_ptr<KyAppTestCore> core;
    QString folder;
};

// Saves one map twice, first without and then with discontinuities, and checks the second file's
// bytes before reading it back.
TEST_F(KyMapFile, SectionsInOrderAndDiscontinuitiesOnlyWhenThereAreAny)
{
    const QString plain = folder + QStringLiteral("/plain.ksv");
    const QString seams = folder + QStringLiteral("/seams.ksv");
    KyTSharedPointer<KyTestVertexMap> map(new KyTestVertexMap(KyMap::FLOAT2_MAP));
    map->setLabel(QStringLiteral("UV"));
    map->appendPnt2Vec(KyVec3(0.5f, 0.25f, 0));
    map->setFilename(plain, true);
    map->save(nullptr);
    // Type section 0x30 stands before value section 0x31, so a reader knows the size of a value
    // when it meets the count.
    EXPECT_EQ(ids(plain), (QList<int>{0x33, 0x30, 0x31, 0x32}));

    // One value exists, so these two go to slots 1 and 2, both for vertex 0 and for facets 3 and
    // 4.
    map->addDctPnt2Vec(0, 3, KyVec3(0.75f, 1, 0));
    map->addDctPnt2Vec(0, 4, KyVec3(0.125f, 1, 0));
    map->setFilename(seams, true);
    map->save(nullptr);
    EXPECT_EQ(ids(seams), (QList<int>{0x33, 0x30, 0x31, 0x32, 0x40}));
    const KyTestSectionFile file = kyTestReadSections(seams);
    ASSERT_EQ(file.root.size(), 5);
    const QByteArray& values = file.root[2].payload;
    // The section starts with a four-byte count, so the first value's floats are at bytes 4 and 8
    // and the whole takes 4 + 3 * 8 = 28 bytes.
    EXPECT_EQ(kyTestSectionInt(values, 0), 3);
    EXPECT_EQ(kyTestSectionFloat(values, 4), 0.5f);
    EXPECT_EQ(kyTestSectionFloat(values, 8), 0.25f);
    EXPECT_EQ(values.size(), 4 + 3 * 8) << "two floats a value";
    const QByteArray& dct = file.root[4].payload;
    ASSERT_EQ(dct.size(), 4 + 2 * 12);
    // A count of 2, then vertex, facet and slot for each record: 0, 3, 1 and 0, 4, 2.
    const int triples[] = {2, 0, 3, 1, 0, 4, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(kyTestSectionInt(dct, 4 * i), triples[i]) << i;

    // Made as a float map on purpose: the two-float type checked below has to come from the file.
    KyTSharedPointer<KyTestVertexMap> back(new KyTestVertexMap);
    EXPECT_EQ(load(back, seams), 0u);
    EXPECT_EQ(back->getType(), KyMap::FLOAT2_MAP);
    EXPECT_EQ(back->getLabel(), QStringLiteral("UV"));
    EXPECT_EQ(back->getMapIndex(0, 4), 2);
    EXPECT_EQ(back->getPnt2Vec(2), KyVec3(0.125f, 1, 0));
}

TEST_F(KyMapFile, IntAndShortMapsSurviveAWriteAndARead)
{
    for (KyMap::MapType type : {KyMap::INT_MAP, KyMap::SHORT_MAP}) {
        SCOPED_TRACE(int(type));
        const QString path = folder + QStringLiteral("/typed%1.ksv").arg(int(type));
        KyTSharedPointer<KyTestVertexMap> map(new KyTestVertexMap(type));
        // Includes both limits of a short. Int maps store three times each value, for example
        // 98301 for 32767, which would not survive being cut to 16 bits.
        const int values[] = {0, -1, 32767, -32768, 12345};
        for (int v : values) {
            if (type == KyMap::INT_MAP)
                map->appendIntValue(v * 3);
            else
                map->appendShortValue(short(v));
        }
        // Lies outside the range of a short as well, so an int default written with 16 bits would
        // be noticed.
        if (type == KyMap::INT_MAP)
            map->setDefaultIntValue(-77777);
        else
            map->setDefaultShortValue(-7);
        map->setFilename(path, true);
        map->save(nullptr);
        KyTSharedPointer<KyTestVertexMap> back(new KyTestVertexMap);
        ASSERT_EQ(load(back, path), 0u);
        ASSERT_EQ(back->getType(), type);
        ASSERT_EQ(back->getNumValues(), 5);
        for (int i = 0; i < 5; ++i) {
            if (type == KyMap::INT_MAP)
                EXPECT_EQ(back->getIntValue(i), values[i] * 3);
            else
                EXPECT_EQ(back->getShortValue(i), short(values[i]));
        }
        // Written again from what was read, type, values and default are the same bytes.
        const QString again = path + QStringLiteral(".again.ksv");
        back->setFilename(again, true);
        back->save(nullptr);
        const KyTestSectionFile first = kyTestReadSections(path);
        const KyTestSectionFile second = kyTestReadSections(again);
        ASSERT_EQ(first.root.size(), second.root.size());
        // Begins at 1 and so leaves out the leading 0x33. The equal section counts asserted above
        // keep the index valid for both files.
        for (int s = 1; s < first.root.size(); ++s)
            EXPECT_EQ(first.root[s].payload, second.root[s].payload) << first.root[s].id;
    }
}

// Each case writes a file by hand, loads it into a new float map and states the error, the count
// that remains and, through the common checks, that type and discontinuities are untouched.
TEST_F(KyMapFile, DamagedSectionsAreRefusedBeforeTheyAreUsed)
{
    struct Case
    {
        const char* name;
        unsigned int error;
        int values; // the count the map ends with
        std::function<void(KyOutFile&)> body;
    };
    // The announced count and the number of floats written are separate, so a section can promise
    // more than it holds. Value i is simply i, which lets the loop check the last one.
    const auto values = [](KyOutFile& out, int count, int written) {
        out.startSection(0x31);
        out.writeInt(count);
        for (int i = 0; i < written; ++i)
            out.writeFloat(float(i));
        out.endSection();
    };
    const Case cases[] = {
        {"a count above 1e7 is ignored", 0, 0,
         [&](KyOutFile& out) {
             out.writeIntSection(0x30, KyMap::FLOAT_MAP);
             // One above the limit of 1e7. The count is dropped without an error, before its
             // section's length matters.
             values(out, 10000001, 2);
         }},
        {"a count beyond its section", KY_SECTION_LENGTH_EXCEEDED, 0,
         [&](KyOutFile& out) {
             out.writeIntSection(0x30, KyMap::FLOAT_MAP);
             // 1000 is below the limit, so the length decides: 4000 bytes are announced and 8
             // follow.
             values(out, 1000, 2);
         }},
        {"a negative count is ignored", 0, 0,
         [&](KyOutFile& out) {
             out.writeIntSection(0x30, KyMap::FLOAT_MAP);
             values(out, -5, 0);
         }},
        {"an unknown type reads no values", KY_FILE_FORMAT_INVALID, 0,
         [&](KyOutFile& out) {
             out.writeIntSection(0x30, 17);
             // These two values are well formed, but with type 17 their size is unknown, so they
             // stay unread and the map keeps its float type.
             values(out, 2, 2);
         }},
        {"a type after the values with another size", KY_FILE_FORMAT_INVALID, 4,
         [&](KyOutFile& out) {
             out.writeIntSection(0x30, KyMap::FLOAT_MAP);
             values(out, 4, 4);
             // Four stored floats cannot serve as four values of three floats each. The late type
             // is refused, and the four values stay readable as floats.
             out.writeIntSection(0x30, KyMap::FLOAT3_MAP);
         }},
        {"a discontinuity count beyond its section", KY_SECTION_LENGTH_EXCEEDED, 2,
         [&](KyOutFile& out) {
             // No type section precedes these values, so they are read with the float type the map
             // was made with.
             values(out, 2, 2);
             out.startSection(0x40);
             // 400 records of 12 bytes would need 4800 bytes and one record follows. The two
             // values read earlier remain, but no record is kept.
             out.writeInt(400);
             out.writeInt(0);
             out.writeInt(1);
             out.writeInt(2);
             out.endSection();
         }},
        {"a negative facet", KY_FILE_FORMAT_INVALID, 2,
         [&](KyOutFile& out) {
             values(out, 2, 2);
             out.startSection(0x40);
             out.writeInt(1);
             out.writeInt(0);
             // Vertex 0 and slot 1 both exist in a map of two values, which leaves the facet of -1
             // as the reason for the refusal.
             out.writeInt(-1);
             out.writeInt(1);
             out.endSection();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/damaged.ksv");
        ASSERT_TRUE(kyTestWriteRawFile(path, QStringLiteral("Vertex Map"), c.body));
        KyTSharedPointer<KyTestVertexMap> map(new KyTestVertexMap);
        EXPECT_EQ(load(map, path), c.error);
        EXPECT_EQ(map->getNumValues(), c.values);
        EXPECT_EQ(map->getType(), KyMap::FLOAT_MAP);
        EXPECT_FALSE(map->isDiscontinuous());
        // With four values, index 3 must still hold 3, so the error did not disturb what was read
        // before it.
        if (c.values > 0)
            EXPECT_EQ(map->getFloatValue(c.values - 1), float(c.values - 1));
    }
}
