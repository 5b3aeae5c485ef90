// The joint's and the parameters' file sections: written in their order and read back, older
// files made byte by byte, and references of the wrong class.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyriggingtestfigure.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"

#include "elements/kybone.h"
#include "properties/kyboolproperty.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests here get their files in two ways: the round trip writes live objects with
// KyPropertyTestFiles::write, the others have readOld assemble one byte by byte. Both kinds pass
// the walker before the reader, and what the reader makes lands in the fixture's root, where
// readAt fetches it by index. Tests that read several files clear root.read in between, so that
// index 0 is the newest file's object. The class ids choose the definition that readOld writes and
// the one looked up in the walker's output.
constexpr unsigned int kyJointId = 2069;
constexpr unsigned int kyBendId = 2833;
constexpr unsigned int kyTwistId = 2834;
constexpr unsigned int kyScaleId = 2835;
constexpr unsigned int kyCurveId = 2836;

// Hands the float's bit pattern to u32 unchanged; memcpy reads it without breaking the aliasing
// rules. Returning the buffer allows chaining.
KyTestBytes& kyF32(KyTestBytes& b, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    return b.u32(bits);
}

// Lays out one flag byte and then four bytes for each value, so a flag with four floats takes 17
// bytes.
QByteArray kyFloats(bool flag, std::initializer_list<float> values)
{
    KyTestBytes b;
    b.u8(flag ? 1 : 0);
    for (float v : values)
        kyF32(b, v);
    return b.bytes;
}

// Sixteen consecutive values from base up: kyMatrix(1) holds 1 to 16 and kyMatrix(20) holds 20 to
// 35. The two share no value, so swapped matrices or a misplaced element would show.
KyMatrix4 kyMatrix(float base)
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = base + float(i);
    return KyMatrix4(values);
}

class KyPoserFileCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a core
        // that did not start.
        ASSERT_TRUE(core.init());
    }

    // A file of one legacy definition of the class with those sections, read back; the walker
    // must take it apart too.
    template <typename T>
    T* readOld(const QString& name, quint32 version, unsigned int classId, const QByteArray& sections, unsigned int* result = nullptr,
               const QByteArray& more = QByteArray())
    {
        // The reference (0, 1) in section 100 names the definition written next. Definitions
        // passed in more follow it, so the first of them is reached as (0, 2).
        const QByteArray bytes = KyTestBytes::withInfo(version)
                                     .section(100, KyTestBytes::localRef(0, 1))
                                     .raw(KyTestBytes::legacyDefinition(classId, name, sections))
                                     .raw(more)
                                     .bytes;
        // The object's name is the file's name too, which is why loops work the version or the
        // class id into it.
        const QString path = kyTestWriteBytes(name + QStringLiteral(".kav"), bytes);
        // ASSERT macros need a function returning void, so this one can only use EXPECT and
        // carries on after a failure.
        EXPECT_FALSE(path.isEmpty());
        QString error;
        EXPECT_FALSE(KyPropertyTestFiles::walk(path, &error).isEmpty()) << error.toStdString();
        const unsigned int read = KyPropertyTestFiles::read(path, root);
        // A caller that passes result takes over judging the read's outcome; without it the read
        // has to return 0.
        if (result)
            *result = read;
        else
            EXPECT_EQ(read, 0u);
        // Can be null, so callers check it before use.
        return root.readAt<T>(0);
    }

    KyAppTestCore core;
    // Declared after core, so it is destroyed first, while the core still exists.
    KyTestFileRoot root;
};

} // namespace

TEST_F(KyPoserFileCase, SectionsRoundTripInTheirOrder)
{
    auto* joint = new KyPoserJoint();
    auto* bend = new KyPoserBendParam(nullptr, KyPoserJointParam::Z);
    bend->setObjectName(QStringLiteral("bend"));
    bend->setApplyAngles(true);
    bend->setAngles(-2.0f, -1.0f, 0.5f, 1.5f);
    bend->setApplyBulges(true);
    bend->setBulges(0.1f, 0.2f, 0.3f, 0.4f);
    bend->setFlipped(true);
    bend->setApplyMatrices(true);
    bend->setMatrices(kyMatrix(1), kyMatrix(20));
    auto* twist = new KyPoserTwistParam(nullptr, KyPoserJointParam::Y, 0.25f, 1.75f);
    auto* scale = new KyPoserSmoothScale(nullptr, KyPoserJointParam::X, -3, -2, 2, 3);
    scale->setApplyZones(false);
    auto* curve = new KyPoserCurve(nullptr, KyPoserJointParam::Z);
    for (KyPoserJointParam* p : std::initializer_list<KyPoserJointParam*>{bend, twist, scale, curve})
        joint->addJointParam(p);
    joint->setBending(false);
    KyTestFileRoot writer;
    // The parameters are listed beside the joint because addJointParam does not make it their
    // parent, as the check on bend's parent below shows.
    writer.owned = {joint, bend, twist, scale, curve};
    const QString path = KyPropertyTestFiles::path(QStringLiteral("joint.kav"));
    // Only the joint is handed over; the four parameters get into the file through its references
    // to them.
    ASSERT_EQ(KyPropertyTestFiles::write(path, {joint}), 0u);

    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    // 262 comes before 261, so this is the order of writing and not a numeric one. Each parameter
    // class puts its own sections after these four.
    const QList<int> base = {256, 257, 262, 261};
    struct Row
    {
        unsigned int classId;
        // Only the end of a class's section list is compared: for the bend the last six entries.
        // Sections written ahead of them are not checked here.
        QList<int> tail;
    };
    for (const Row& row : {Row{kyJointId, {50, 51, 48}}, Row{kyBendId, base + QList<int>{322, 321}},
                           Row{kyTwistId, base + QList<int>{352}}, Row{kyScaleId, base + QList<int>{385}},
                           Row{kyCurveId, base}}) {
        SCOPED_TRACE(row.classId);
        const QList<QList<int>> sections = KyPropertyTestFiles::sectionsOfClass(walked, row.classId);
        // Exactly one object of each class was written; the assertion also guards the access to
        // sections[0] below.
        ASSERT_EQ(sections.size(), 1);
        EXPECT_EQ(sections[0].mid(sections[0].size() - row.tail.size()), row.tail);
    }

    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* read = root.readAt<KyPoserJoint>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->bendingOn());
    ASSERT_EQ(read->getNumParams(), 4);
    auto* b = qobject_cast<KyPoserBendParam*>(read->getParam(0));
    auto* t = qobject_cast<KyPoserTwistParam*>(read->getParam(1));
    auto* s = qobject_cast<KyPoserSmoothScale*>(read->getParam(2));
    auto* c = qobject_cast<KyPoserCurve*>(read->getParam(3));
    // qobject_cast gives null for another class, so this proves both the classes and the order in
    // which the list came back.
    ASSERT_TRUE(b && t && s && c);
    EXPECT_EQ(b->objectName(), QStringLiteral("bend"));
    EXPECT_EQ(b->getAxis(), KyPoserJointParam::Z);
    EXPECT_TRUE(b->applyAngles());
    // The third of the four values given to setAngles; getStaticD returns the fourth.
    EXPECT_EQ(b->getDynamicC(), 0.5f);
    EXPECT_EQ(b->getStaticD(), 1.5f);
    EXPECT_TRUE(b->applyBulges());
    EXPECT_EQ(b->getNegRightBulge(), 0.4f);
    EXPECT_TRUE(b->isFlipped());
    EXPECT_TRUE(b->applyMatrices());
    EXPECT_EQ(b->getDynamicMatrix(), kyMatrix(1));
    EXPECT_EQ(b->getStaticMatrix(), kyMatrix(20));
    EXPECT_TRUE(t->applyBlend());
    EXPECT_EQ(t->getStart(), 0.25f);
    EXPECT_EQ(t->getEnd(), 1.75f);
    EXPECT_EQ(t->getAxis(), KyPoserJointParam::Y);
    EXPECT_FALSE(s->applyZones());
    // The outer two of the four zone values -3, -2, 2, 3.
    EXPECT_EQ(s->getLoEnd(), -3.0f);
    EXPECT_EQ(s->getHiEnd(), 3.0f);
    EXPECT_EQ(c->getAxis(), KyPoserJointParam::Z);

    // Nothing but the joint keeps the parameters the reader made: they go with it. Those made in
    // code stay their maker's.
    EXPECT_EQ(bend->parent(), nullptr);
    // A QPointer turns null when its object is destroyed, so the parameters can be checked after
    // the delete without touching freed memory.
    const QList<QPointer<KyPoserJointParam>> params = {b, t, s, c};
    for (const QPointer<KyPoserJointParam>& param : params)
        EXPECT_EQ(param->parent(), read);
    // Taken off the root's list first, so that the root does not keep a pointer to the deleted
    // joint.
    root.owned.removeOne(read);
    delete read;
    for (const QPointer<KyPoserJointParam>& param : params)
        EXPECT_TRUE(param.isNull());
}

TEST_F(KyPoserFileCase, OlderSectionsConvertTheirUnits)
{
    // Factor between the old stored values and those in memory: a stored 2 reads back as about
    // 487.68 and -0.5 as about -121.92. The inputs are powers of two, so the products are exact
    // and EXPECT_EQ can compare floats.
    const float unit = 243.83999633789063f;
    auto* bend = readOld<KyPoserBendParam>(QStringLiteral("bend320"), 0x01000000, kyBendId,
                                           KyTestBytes().section(320, kyFloats(true, {1, 2, -0.5f, 0.25f})).bytes);
    ASSERT_NE(bend, nullptr);
    EXPECT_TRUE(bend->applyBulges());
    EXPECT_EQ(bend->getPosLeftBulge(), 1 * unit);
    EXPECT_EQ(bend->getPosRightBulge(), 2 * unit);
    EXPECT_EQ(bend->getNegLeftBulge(), -0.5f * unit);
    EXPECT_EQ(bend->getNegRightBulge(), 0.25f * unit);

    struct Row
    {
        quint32 version;
        float factor;
    };
    // The two versions lie on either side of the change: up to 0x010009ff a stored -2 becomes
    // about -487.68, from 0x01000a00 on it stays -2.
    for (const Row& row : {Row{0x010009ff, unit}, Row{0x01000a00, 1.0f}}) {
        SCOPED_TRACE(row.version);
        // Section 384 holds four floats and no flag byte, unlike 385.
        KyTestBytes zones;
        for (float v : {-2.0f, -1.0f, 1.0f, 2.0f})
            kyF32(zones, v);
        root.read.clear();
        // Section 385 goes first with its flag off and all zeros, so the true flag and the ends
        // checked below show that 384 took effect after it.
        auto* scale = readOld<KyPoserSmoothScale>(QStringLiteral("scale384_%1").arg(row.version, 0, 16), row.version, kyScaleId,
                                                  KyTestBytes().section(385, kyFloats(false, {0, 0, 0, 0})).section(384, zones.bytes).bytes);
        ASSERT_NE(scale, nullptr);
        EXPECT_TRUE(scale->applyZones());
        EXPECT_EQ(scale->getLoEnd(), -2.0f * row.factor);
        EXPECT_EQ(scale->getHiEnd(), 2.0f * row.factor);
    }
}

TEST_F(KyPoserFileCase, AxesFromFilesAreCheckedAndPairsKept)
{
    {
        // The block ends this catcher before the next file is read. An axis of 7 does not fail the
        // read, since readOld still expects 0: the parameter falls back to X with a warning.
        KyMessageCatcher catcher;
        auto* bad = readOld<KyPoserTwistParam>(QStringLiteral("axis7"), 0x01040a00, kyTwistId,
                                               KyTestBytes().section(257, KyTestBytes().i32(7).bytes).bytes);
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->getAxis(), KyPoserJointParam::X);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Invalid joint axis read from file in KyPoserJointParam::loadSection()")));
    }
    root.read.clear();
    // The value 3 is the pair XY, which a file may set.
    auto* pair = readOld<KyPoserCurve>(QStringLiteral("axis3"), 0x01040a00, kyCurveId,
                                       KyTestBytes().section(257, KyTestBytes().i32(3).bytes).bytes);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->getAxis(), KyPoserJointParam::XY);
    KyMessageCatcher catcher;
    // setAxis takes no pair, even on a parameter that already has one: it warns and leaves XY in
    // place.
    pair->setAxis(KyPoserJointParam::YZ);
    EXPECT_EQ(pair->getAxis(), KyPoserJointParam::XY);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Axis index out of range in KyPoserJointParam::setAxis()")));
}

TEST_F(KyPoserFileCase, OldFilesWorkTheirFlipFlagsOutOnce)
{
    KyRigTestFigure figure;
    KyBone* driver = figure.addBone(QStringLiteral("driver"), nullptr, KyVec3(0, 1, 0), KyVec3(0, 0, 0));
    // With this one pair of bones both flip conditions hold: node is not the driver, and its
    // parent is.
    KyBone* node = figure.addBone(QStringLiteral("node"), driver, KyVec3(0, 0, 0), KyVec3(0, -1, 0), {{1, 0, 0}, {0, 1, 0}});
    const QByteArray sections = KyTestBytes().section(262, KyTestBytes().u8(0).bytes).bytes;
    struct Row
    {
        // 0x010408ff is the last version whose flag is worked out again; from 0x01040900 on the
        // flag stays as read.
        quint32 version;
        unsigned int classId;
        bool flipped;
    };
    // Bends and twists flip on a node that is not their driver, smooth scales on a node whose
    // parent is their driver.
    for (const Row& row : {Row{0x010408ff, kyBendId, true}, Row{0x010408ff, kyTwistId, true}, Row{0x010408ff, kyScaleId, true},
                           Row{0x01040900, kyBendId, false}, Row{0x01040900, kyScaleId, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.version, 0, 16).arg(row.classId).toStdString());
        root.read.clear();
        // Read through the base class, so one loop serves all three parameter classes.
        auto* param = readOld<KyPoserJointParam>(QStringLiteral("flip%1_%2").arg(row.version, 0, 16).arg(row.classId), row.version,
                                                 row.classId, sections);
        ASSERT_NE(param, nullptr);
        // The file names no driver, and the flip depends on it, so it has to be set before the
        // first getWeights.
        param->setDriver(driver);
        EXPECT_FALSE(param->isFlipped());
        // Called for its side effect: the flag is still off after reading and after setDriver, and
        // is worked out here.
        param->getWeights(*node);
        EXPECT_EQ(param->isFlipped(), row.flipped);
        // Switching the flag off by hand must last: a second getWeights may not work it out again.
        param->setFlipped(false);
        param->getWeights(*node);
        EXPECT_FALSE(param->isFlipped()) << "only once";
    }
}

TEST_F(KyPoserFileCase, ReferencesOfTheWrongClassAreRefused)
{
    KyPoserJoint joint;
    KyNode node;
    KyPoserBendParam bend;
    struct Row
    {
        KyBase* holder;
        short section;
    };
    // Sections 50, 51 and 48 belong to the joint and 256 to the parameters; a plain KyNode fits
    // none of them.
    for (const Row& row : {Row{&joint, 50}, Row{&joint, 51}, Row{&joint, 48}, Row{&bend, 256}}) {
        SCOPED_TRACE(row.section);
        try {
            row.holder->setPointer(nullptr, row.section, 0, &node);
            // Reached only if setPointer did not throw.
            ADD_FAILURE() << "taken";
        } catch (const QString& text) {
            EXPECT_EQ(text, QStringLiteral("KyBase pointer cast assertion failed!"));
        }
    }
    // A refused pointer leaves the holder as it was: the joint keeps its bend control and an empty
    // list, the bend has no driver.
    EXPECT_NE(joint.getBendControl(), nullptr);
    EXPECT_EQ(joint.getNumParams(), 0);
    EXPECT_EQ(bend.getDriver(), nullptr);

    unsigned int result = 0;
    // The same refusal through a whole file: section 50 points at the second definition, a node of
    // class 816. The file is well formed, so the walker still has to accept it, while the read
    // must report an error.
    auto* read = readOld<KyPoserJoint>(QStringLiteral("wrongbend"), 0x01040a00, kyJointId,
                                       KyTestBytes().section(50, KyTestBytes::localRef(0, 2)).bytes, &result,
                                       KyTestBytes::legacyDefinition(816, QStringLiteral("node"), QByteArray()));
    EXPECT_NE(result, 0u);
    // Whether the joint survives the failed read is left open; if it does, its bending must still
    // be on.
    if (read)
        EXPECT_TRUE(read->bendingOn());
}
