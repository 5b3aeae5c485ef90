// The joint matching on a test figure: names through the direct match, the segment table and the
// joint-word table, the completion from both skeletons' shapes, the root rule and the joints that
// end it, and the wildcard patterns themselves.
#include "cbvhjointmatcher.h"
#include "cbvhreader.h"

#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include "kyapptestcore.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Runs BVH hierarchies through a reader whose hook calls the joint matcher, then compares the bone
// each joint ends up with. The fixture builds a figure of 21 bones and its bone records; a test
// composes hierarchy text with joint() and hands it to match(), or opens an installed motion file
// for matchFrom(). Both paths end in matchFrom(), which matches joint by joint while reading,
// completes the mapping afterwards, and leaves the records, frame count, frame time and fault in
// the fixture for the test to inspect. The pattern test at the end needs no figure and calls the
// matcher's static functions directly.
class CBvhJointMatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a scene that
        // was not set up.
        ASSERT_TRUE(core.init());
        figure = new KySkeleton();
        kyScene->addNode(figure);
        KyNode* hip = addBone(QStringLiteral("hip"), figure);
        KyNode* abdomen = addBone(QStringLiteral("abdomen"), hip);
        KyNode* chest = addBone(QStringLiteral("chest"), abdomen);
        addBone(QStringLiteral("head"), addBone(QStringLiteral("neck"), chest));
        // Each side hangs two chains on the trunk: collar to hand below the chest, thigh to toe
        // below the hip. With the five trunk bones that makes 5 + 2 × 8 = 21.
        for (const QString side : {QStringLiteral("Left"), QStringLiteral("Right")}) {
            KyNode* node = chest;
            for (const char* part : {"Collar", "Shoulder", "Forearm", "Hand"})
                node = addBone(side + QLatin1Char(' ') + QLatin1String(part), node);
            // The arm loop leaves node at the hand, so it goes back to the hip before the leg is
            // built.
            node = hip;
            for (const char* part : {"Thigh", "Shin", "Foot", "Toe"})
                node = addBone(side + QLatin1Char(' ') + QLatin1String(part), node);
        }
        // Built last and from the top bone, because a bone added to the figure after this call
        // would have no record to match against.
        CBvhJointMatcher::buildBoneRecords(bones, figure->getNodeChild(0), 1);
    }

    // Gives the bone the same text as object name and as label; the tests compare labels. The new
    // bone is returned so that calls can be nested or chained downwards.
    KyNode* addBone(const QString& label, KyNode* parent)
    {
        auto* bone = new KyBone();
        bone->setObjectName(label);
        bone->setLabel(label);
        kyScene->addNode(bone);
        parent->addNodeChild(bone);
        return bone;
    }

    // Reads the hierarchy with the matching at work and completes it; the bone label of every
    // joint by its name.
    QMap<QString, QString> match(const QByteArray& hierarchy)
    {
        // The text gets a motion section with zero frames, so the frame line check has a valid but
        // empty section to read.
        QBuffer buffer;
        buffer.setData("HIERARCHY\n" + hierarchy + "MOTION\nFrames: 0\nFrame Time: 0.0333333\n");
        buffer.open(QIODevice::ReadOnly);
        return matchFrom(buffer);
    }

    // Reads up to the end of the hierarchy, then checks the frame lines from where the device
    // stands. The result holds joints without a bone too, with an empty name, so its size is the
    // number of distinct joint names.
    QMap<QString, QString> matchFrom(QIODevice& device)
    {
        CBvhReader reader(joints);
        reader.reset();
        CBvhJointMatcher matcher(bones, joints, figure);
        // The hook must be set before the first line is parsed, or the joints read until then
        // would miss the direct matching.
        reader.setMatchHook([&](CBvhHeader& current) { matcher.matchJoint(current); });
        while (const std::optional<QByteArray> line = CBvhReader::readLine(device)) {
            reader.parseHierarchyLine(*line);
            if (!reader.inHierarchy())
                break;
        }
        // Taken once the loop has left the hierarchy; the device now stands at the first frame
        // line, which frameLinesFault() depends on.
        frameCount = reader.frameCount();
        frameTime = reader.frameTime();
        fault = reader.hierarchyFault(std::numeric_limits<qint64>::max(), 0, 160);
        if (fault.isEmpty()) {
            // The number of values expected on a frame line is the number of channel records. The
            // range test relies on the channel kinds lying together in the enum, from Xposition to
            // Zscale.
            const int channels = int(std::count_if(joints.begin(), joints.end(), [](const auto& record) {
                return record->kind >= CBvhHeader::Xposition && record->kind <= CBvhHeader::Zscale;
            }));
            // The frame lines are checked only under a sound hierarchy, since a broken one gives
            // no reliable channel count. The line number passed is that of the next line to be
            // read.
            fault = CBvhReader::frameLinesFault(device, reader.lineNumber() + 1, frameCount, channels);
        }
        // Completion needs the whole joint tree: a joint can get its bone from a child that is
        // read after it.
        matcher.completeMapping();
        QMap<QString, QString> result;
        for (const auto& record : joints) {
            if (record->kind != CBvhHeader::Joint)
                continue;
            result.insert(record->name, record->mappedName);
            // The node and the name of a record must change together; an unmapped joint has a null
            // node and an empty name.
            EXPECT_EQ(record->mappedNode ? record->mappedNode->getLabel() : QString(), record->mappedName)
                << record->name.toStdString();
        }
        return result;
    }

    // Writes one joint block, with its children nested inside. An empty children argument makes
    // the joint a leaf and gives it an End Site, so joint("JOINT", "lHand", {}) is a complete
    // block by itself.
    static QByteArray joint(const char* keyword, const char* name, const QByteArray& children)
    {
        return QByteArray(keyword) + ' ' + name + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n"
            + (children.isEmpty() ? QByteArray("End Site\n{\nOFFSET 0 1 0\n}\n") : children) + "}\n";
    }

    KyAppTestCore core;
    // Why the file read last could not be imported; empty when it could.
    QString fault;
    // These two come from the reader as it leaves the hierarchy, and each call of matchFrom()
    // overwrites them.
    int frameCount = 0;
    float frameTime = 0.0f;
    KySkeleton* figure = nullptr;
    CSkelHeaderList bones;
    CBvhHeaderList joints;
};

TEST_F(CBvhJointMatcherTest, LimbsMatchByTheirTablesAndTheRootByItsRule)
{
    const QByteArray leftArm = joint("JOINT", "lCollar", joint("JOINT", "lShldr",
        joint("JOINT", "lForeArm", joint("JOINT", "lHand", {}))));
    const QByteArray rightArm = joint("JOINT", "rCollar", joint("JOINT", "rShldr", joint("JOINT", "Right Elbow", {})));
    // The ':1' at the end does not stop the match, because a pattern may match anywhere within a
    // name.
    const QByteArray leg = joint("JOINT", "lThigh:1", joint("JOINT", "Left Knee", {}));
    const QMap<QString, QString> mapped = match(joint("ROOT", "Hips", leg + joint("JOINT", "Chest", leftArm + rightArm)));
    const QMap<QString, QString> expected = {
        {QStringLiteral("Hips"), QStringLiteral("hip")},
        {QStringLiteral("lThigh:1"), QStringLiteral("Left Thigh")},
        {QStringLiteral("Left Knee"), QStringLiteral("Left Shin")},
        {QStringLiteral("Chest"), QStringLiteral("chest")},
        {QStringLiteral("lCollar"), QStringLiteral("Left Collar")},
        {QStringLiteral("lShldr"), QStringLiteral("Left Shoulder")},
        {QStringLiteral("lForeArm"), QStringLiteral("Left Forearm")},
        {QStringLiteral("lHand"), QStringLiteral("Left Hand")},
        {QStringLiteral("rCollar"), QStringLiteral("Right Collar")},
        {QStringLiteral("rShldr"), QStringLiteral("Right Shoulder")},
        {QStringLiteral("Right Elbow"), QStringLiteral("Right Forearm")}};
    // Whole maps are compared, so a joint too many fails the test just as a wrong bone does.
    EXPECT_EQ(mapped, expected);
    // Channel records drive their joint's bone; the root's have no parent.
    for (const auto& record : joints) {
        if (record->name == QStringLiteral("lShldr"))
            EXPECT_EQ(record->mappedName, QStringLiteral("Left Shoulder"));
        if (record->depth == 1)
            EXPECT_EQ(record->parent, nullptr);
    }
}

TEST_F(CBvhJointMatcherTest, TheLaterOfTwoJointsKeepsTheBone)
{
    // Both names lead to Left Hand. The second joint takes the bone, and the first has to lose its
    // name and its node, which the loop over the records checks.
    const QMap<QString, QString> mapped =
        match(joint("ROOT", "Hips", joint("JOINT", "lHand", {}) + joint("JOINT", "LeftHand", {})));
    EXPECT_EQ(mapped.value(QStringLiteral("LeftHand")), QStringLiteral("Left Hand"));
    EXPECT_EQ(mapped.value(QStringLiteral("lHand")), QString());
    EXPECT_EQ(mapped.value(QStringLiteral("Hips")), QStringLiteral("hip"));
    for (const auto& record : joints)
        if (record->name == QStringLiteral("lHand"))
            EXPECT_EQ(record->mappedNode, nullptr);
}

TEST_F(CBvhJointMatcherTest, AnIgnoredRootEndsTheRootRuleAndTheClimb)
{
    // Chest matches by name, so the climb gives its parent joint the parent of that bone, abdomen.
    // It stops there: the ignored WORLD_ROOT stays empty, and Hips, not being the root, does not
    // get hip.
    const QMap<QString, QString> mapped =
        match(joint("ROOT", "WORLD_ROOT", joint("JOINT", "Hips", joint("JOINT", "Chest", {}))));
    EXPECT_EQ(mapped.value(QStringLiteral("WORLD_ROOT")), QString());
    // Hips takes the figure parent of the chest's bone, not the top bone.
    EXPECT_EQ(mapped.value(QStringLiteral("Hips")), QStringLiteral("abdomen"));
    EXPECT_EQ(mapped.value(QStringLiteral("Chest")), QStringLiteral("chest"));
}

TEST_F(CBvhJointMatcherTest, AnUnmappedJointBelowABoneWithOneChildTakesThatChild)
{
    // Skull resembles no bone name, but its parent joint holds neck, whose one child in the figure
    // is head.
    const QMap<QString, QString> mapped =
        match(joint("ROOT", "Hips", joint("JOINT", "neck", joint("JOINT", "Skull", {}))));
    EXPECT_EQ(mapped.value(QStringLiteral("neck")), QStringLiteral("neck"));
    EXPECT_EQ(mapped.value(QStringLiteral("Skull")), QStringLiteral("head"));
}

// Motion files of a mesh library's test models, read in place.
const char* const kModels = "/usr/share/assimp/models/BVH/";

TEST_F(CBvhJointMatcherTest, ARealFileMapsEveryJoint)
{
    QFile file(QLatin1String(kModels) + QLatin1String("Boxing_Toes.bvh"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test models are not installed";
    const QMap<QString, QString> mapped = matchFrom(file);
    QMap<QString, QString> expected = {
        {QStringLiteral("Hips"), QStringLiteral("hip")},
        {QStringLiteral("Ab"), QStringLiteral("abdomen")},
        {QStringLiteral("Chest"), QStringLiteral("chest")},
        {QStringLiteral("Neck"), QStringLiteral("neck")},
        {QStringLiteral("Head"), QStringLiteral("head")}};
    // The file uses joint names such as LeftElbow and LeftHip where the figure has Left Forearm
    // and Left Thigh. Eight pairs a side and the five trunk joints make the 21 entries checked
    // below.
    for (const QString side : {QStringLiteral("Left"), QStringLiteral("Right")}) {
        const std::pair<const char*, const char*> parts[] = {
            {"Collar", "Collar"}, {"Shoulder", "Shoulder"}, {"Elbow", "Forearm"}, {"Wrist", "Hand"},
            {"Hip", "Thigh"}, {"Knee", "Shin"}, {"Ankle", "Foot"}, {"Toes", "Toe"}};
        for (const auto& [joint, bone] : parts)
            expected.insert(side + QLatin1String(joint), side + QLatin1Char(' ') + QLatin1String(bone));
    }
    EXPECT_EQ(mapped, expected);
    EXPECT_EQ(mapped.size(), 21);
    EXPECT_EQ(frameCount, 3069);
    EXPECT_EQ(fault.toStdString(), "");
}

TEST_F(CBvhJointMatcherTest, RealFilesGiveTheirJointsFramesAndTimes)
{
    for (const auto& [name, frames] : {std::pair{"01_01.bvh", 2752}, std::pair{"01_03.bvh", 4511}}) {
        SCOPED_TRACE(name);
        QFile file(QLatin1String(kModels) + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "the test models are not installed";
        // The records live in the fixture, so those of the first file are dropped before the
        // second is read.
        joints.clear();
        const QMap<QString, QString> mapped = matchFrom(file);
        EXPECT_EQ(mapped.size(), 31);
        EXPECT_EQ(frameCount, frames);
        // Their hierarchy and every frame line are sound.
        EXPECT_EQ(fault.toStdString(), "");
        EXPECT_FLOAT_EQ(frameTime, 0.0083333f);
        // A frame of 1/120 second gives a step of 40, which comes to 4800 steps a second.
        EXPECT_EQ(CBvhReader::stepFor(frameTime), 40);
    }
}

TEST(CBvhJointMatcherPatterns, WildcardsTable)
{
    // The cases fix the pattern rules: '*' takes any run, even an empty one, '?' takes exactly one
    // character, case is ignored, and a match may start and end inside the name. A dot,
    // parentheses, a plus sign and an unclosed bracket stand for themselves, and '^' in a set is
    // an ordinary member. "[lL]*[tT]high" fails on "Right Thigh" because no l comes before the
    // Thigh. The last case, many stars against a long run of a's with no b, would keep a matcher
    // that tries every split busy for an impractically long time.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"[lL]*[sS]h*ld*r", "lShldr", true},
        {"[lL]*[sS]h*ld*r", "LeftShoulder", true},
        {"[lL]*[sS]h*ld*r", "Left Shoulder", true},
        {"[lL]*[tT]high", "Left Thigh", true},
        {"[lL]*[tT]high", "Right Thigh", false},
        {"hip", "Hip", true},
        {"Hips", "Hip", false},
        {"a?c", "xxabcxx", true},
        {"a?c", "ac", false},
        {"a.c", "abc", false},
        {"a.c", "A.C", true},
        {"a[b", "xa[b", true},
        {"(x)+", "(x)+", true},
        {"(x)+", "xx", false},
        {"[^a]", "^", true},
        {"[^a]", "b", false},
        {"", "anything", true},
        {"a**b", "ab", true},
        {"a**b", "axxb", true},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBvhJointMatcher::wildcardMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.matches)
            << c.pattern << " ~ " << c.name;
    // Unlike the patterns, the ignored names depend on case: WORLD_ROOT is ignored, world_root is
    // not.
    EXPECT_TRUE(CBvhJointMatcher::isIgnored(QStringLiteral("WORLD_ROOT")));
    EXPECT_TRUE(CBvhJointMatcher::isIgnored(QStringLiteral("Body:3")));
    EXPECT_FALSE(CBvhJointMatcher::isIgnored(QStringLiteral("world_root")));
    EXPECT_FALSE(CBvhJointMatcher::isIgnored(QStringLiteral("body:x")));
}

} // namespace
