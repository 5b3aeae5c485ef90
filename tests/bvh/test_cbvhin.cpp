// The import onto a figure: motion lines as keys on the bones they drive, the scene's step and
// ranges, the rest pose and the leg scale, every way an import ends, and the plug-in as a core
// loads it.
#include "cbvhin.h"
#include "cbvhshared.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kyplugin.h"
#include "base/kytimerange.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyexporter.h"
#include "fileio/kyexportmgr.h"
#include "fileio/kyimportmgr.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kybvhtestsupport.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace KyBvhTest;

namespace {

// Order codes for euler(), whose angles follow as x, y, z whatever the order: channels Z X Y of 10
// 20 30 become euler(YXZ, 20, 30, 10).
constexpr int YXZ = 2;
constexpr int XYZ = 0;

// Fixture with a running core, a scene range of 30 frames and known import options. Tests change
// options through setOption() before they read a file, since the import takes them from the
// settings store.
class CBvhInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        // The constant frame is one scene frame in time units, 160 as the rate test below shows,
        // so the range ends at 4800.
        kyScene->setAnimRange(KyTimeRange(0, 30 * frame));
        kyScene->setPlayRange(KyTimeRange(0, 30 * frame));
        // The store lives on between the tests of one program.
        setOption("Frame Opt", true);
        setOption("InPlace Opt", false);
        setOption("Limits Opt", false);
    }
    void TearDown() override { KyMessageService::clearAnswers(); }

    void setOption(const char* key, bool value)
    {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        // The key is written below BVHIO, where the import options live next to the bone maps, and
        // the path is popped so that later keys aren't affected.
        settings->pushPath(QStringLiteral("BVHIO"));
        settings->setBoolValue(QString::fromLatin1(key), value);
        settings->popPath();
    }

    // Imports the text onto the figure with its top bone selected and the dialog accepted.
    unsigned int import(KyNode* figure, const QByteArray& text, int dialogAnswer = 1)
    {
        // Tests that loop add a new figure in each round; clearing the selection keeps the import
        // off the earlier ones.
        kyScene->selectAllNodes(false);
        figure->getNodeChild(0)->select(true);
        // One answer is enough, because a selected bone settles the figure and the skeleton
        // chooser isn't asked. Pass 0 to cancel the options dialog instead.
        KyMessageService::queueAnswer(dialogAnswer);
        return importer.readFile(writeFile(QStringLiteral("walk.bvh"), text), KyFileIOSettings());
    }

    QStringList shown() const
    {
        QStringList texts;
        // Caption and text are joined, so one comparison checks both the dialog's title and its
        // message.
        for (const KyMessageService::Request& request : KyMessageService::requests())
            texts << request.caption + QStringLiteral(": ") + request.text;
        return texts;
    }

    // Returns the times in key order, which lets a test compare the whole set of keys and so catch
    // additional ones as well as missing ones.
    static QList<KyTime> keyTimes(KyFloatProperty* property)
    {
        QList<KyTime> times;
        for (int i = 0; i < property->getNumKeys(); ++i)
            times << property->getKeyTime(i);
        return times;
    }

    KyAppTestCore core;
    // Declared after the core, so it is destroyed before the core is.
    CBvhIn importer;
};

// ROOT with six channels, a chest with the usual order and a neck whose rotations read Z Y X;
// each line is filled with zeros to the twelve channels.
QByteArray threeJoints(QList<QByteArray> lines, const char* frameTime = "0.0333333")
{
    // The lines come by value, so the padding works on a copy. A line such as "1 0 0 0 0 0" has
    // six numbers and gets six zeros, for 6 + 3 + 3 channels; a line with twelve or more stays as
    // it is.
    for (QByteArray& line : lines)
        for (qsizetype n = line.split(' ').size(); n < 12; ++n)
            line += " 0";
    return bvh(joint("ROOT", "Hips", "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation",
                     joint("JOINT", "Chest", "3 Zrotation Xrotation Yrotation",
                           joint("JOINT", "Neck", "3 Zrotation Yrotation Xrotation"))),
               lines, frameTime);
}

TEST_F(CBvhInTest, MotionLinesBecomeKeysOnTheBonesTheirJointsDrive)
{
    KySkeleton* figure = addTwentyBoneFigure();
    // The first line reads as position 0 35 0, then Hips Z X Y = 10 20 30, Chest Z X Y = 1 2 3 and
    // Neck Z Y X = 4 5 6. The neck's angles are therefore x 6, y 5, z 4 in the table below.
    ASSERT_EQ(import(figure, threeJoints({"0 35 0 10 20 30 1 2 3 4 5 6",
                                          "1 40 2 0 0 0 7 8 0 0 0 0",
                                          "0 35 0 0 0 0 0 0 0 9 9 9"})), 0u);
    KyNode* hip = findBone(figure, QStringLiteral("hip"));
    KyNode* chest = findBone(figure, QStringLiteral("chest"));
    KyNode* neck = findBone(figure, QStringLiteral("neck"));
    // Expected rotations by bone and time. Frame 1 has the hip back at rest, so a value carried
    // over from frame 0 would show, and frame 2 checks the neck alone with 9 in its three
    // channels.
    const struct {
        KyNode* bone;
        KyTime time;
        KyQuat rotation;
    } rotations[] = {
        {hip, 0, euler(YXZ, 20, 30, 10)},
        {chest, 0, euler(YXZ, 2, 3, 1)},
        // Z Y X channels compose as X, then Y, then Z.
        {neck, 0, euler(XYZ, 6, 5, 4)},
        {hip, frame, KyQuat()},
        {chest, frame, euler(YXZ, 8, 0, 7)},
        {neck, 2 * frame, euler(XYZ, 9, 9, 9)},
    };
    for (const auto& r : rotations)
        EXPECT_LT(quatDistance(r.bone->getLocalRot(r.time), r.rotation), 1e-4) << r.bone->getLabel().toStdString() << " at " << r.time;
    // Heights count from the first frame's.
    EXPECT_EQ(hip->getLocalPos(0), KyVec3(0, 0, 0));
    // The height is 40 - 35 = 5, while x and z are taken as the file gives them.
    EXPECT_EQ(hip->getLocalPos(frame), KyVec3(1, 5, 2));
    int index = 0;
    // The key must lie exactly on the frame; a value interpolated from neighbouring keys would not
    // satisfy this.
    EXPECT_TRUE(neck->getZRotControl()->isKey(2 * frame, index));
    EXPECT_EQ(kyScene->getTime(), 0);
    // The shared lists are emptied by the end of readFile(), so the next import starts without old
    // records.
    EXPECT_TRUE(CBvhShared::instance().joints.empty());
    EXPECT_TRUE(CBvhShared::instance().bones.empty());
}

// A joint of the file that no bone of the figure stands for is carried to its parent's bone: its
// rotation composes onto the parent joint's there, and a joint that does not turn leaves it be.
TEST_F(CBvhInTest, AJointWithoutABoneOfItsOwnComposesOntoItsParent)
{
    // The expected chest rotation for a dummy joint that rests and for one that turns by 15
    // degrees about Y. The chest's own channels are 10 20 30 in both cases.
    const struct {
        const char* what;
        const char* dummy;
        KyQuat chest;
    } cases[] = {
        {"a dummy that keeps still", "0 0 0", euler(YXZ, 20, 30, 10)},
        // The chest's own turn outermost, the dummy's inside it.
        {"a dummy that turns", "0 0 15", [] {
             KyQuat q = euler(YXZ, 0, 15, 0);
             q *= euler(YXZ, 20, 30, 10);
             return q;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KySkeleton* figure = addTwentyBoneFigure();
        // hip, abdomen, chest, the dummy, neck, head, then the limbs.
        QByteArray line = "0 0 0 0 0 0 0 0 0 10 20 30 " + QByteArray(c.dummy) + " 0 0 5";
        // The line holds 18 numbers so far: the hip's six, three each for abdomen, chest, dummy
        // and neck. The dummy adds three channels to the figure's own, hence the + 3 in the bound.
        for (int i = 18; i < figureChannels(figure) + 3; ++i)
            line += " 0";
        // The last argument puts the dummy between the chest and the neck.
        ASSERT_EQ(import(figure, bvh(figureHierarchy(figure, {}, QStringLiteral("neck")), {line})), 0u);
        EXPECT_LT(rotationAngle(findBone(figure, QStringLiteral("chest"))->getLocalRot(0), c.chest), 1e-3);
        // The neck keeps just its own 5 degrees about Y. The dummy's turn goes to the chest, and
        // must appear neither here nor further up at the abdomen.
        EXPECT_LT(rotationAngle(findBone(figure, QStringLiteral("neck"))->getLocalRot(0), euler(YXZ, 0, 5, 0)), 1e-3);
        EXPECT_LT(rotationAngle(findBone(figure, QStringLiteral("abdomen"))->getLocalRot(0), KyQuat()), 1e-3);
        kyScene->selectAllNodes(false);
    }
}

TEST_F(CBvhInTest, InPlaceKeepsTheHeightOnly)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        KySkeleton* figure = addTwentyBoneFigure();
        setOption("InPlace Opt", inPlace);
        // The first line sets the height that later ones are measured from, 30 here, so the second
        // line gives 35 - 30 = 5.
        ASSERT_EQ(import(figure, threeJoints({"3 30 4 0 0 0", "0 35 0 10 20 30"})), 0u);
        KyNode* hip = findBone(figure, QStringLiteral("hip"));
        // In place drops the 3 and the 4 sideways. The height is 0 with either setting, because
        // this is the first frame.
        EXPECT_EQ(hip->getLocalPos(0), inPlace ? KyVec3(0, 0, 0) : KyVec3(3, 0, 4));
        EXPECT_EQ(hip->getLocalPos(frame), KyVec3(0, 5, 0));
        kyScene->selectAllNodes(false);
    }
}

TEST_F(CBvhInTest, LinesBeyondTheFrameCountChangeNothing)
{
    KySkeleton* figure = addTwentyBoneFigure();
    QByteArray text = threeJoints({"1 0 0 0 0 0", "2 0 0 0 0 0", "3 0 0 0 0 0"});
    // The header still says three frames. The two added lines have six numbers instead of twelve,
    // and pass because lines beyond the count aren't checked either.
    text += "4 0 0 0 0 0\n5 0 0 0 0 0\n";
    ASSERT_EQ(import(figure, text), 0u);
    KyNode* hip = findBone(figure, QStringLiteral("hip"));
    EXPECT_EQ(keyTimes(hip->getXPosControl()), (QList<KyTime>{0, frame, 2 * frame}));
}

TEST_F(CBvhInTest, ADisabledJointsValuesAreConsumedButNotApplied)
{
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("chest")});
    KyNode* hip = figure->getNodeChild(0);
    KyNode* chest = hip->getNodeChild(0);
    // The records are built by hand and the motion is applied without readFile(), which allows a
    // joint to be disabled directly.
    CBvhShared& shared = CBvhShared::instance();
    shared.figure = figure;
    // The shared list owns the record. Order matters: a joint record comes first and its channels
    // follow, since the numbers of a motion line are handed out in the order of the records.
    const auto add = [&](const char* name, int kind, KyNode* node, bool enabled) {
        auto record = std::make_unique<CBvhHeader>();
        record->name = QString::fromLatin1(name);
        record->kind = kind;
        record->mappedNode = node;
        record->mappedName = node->getLabel();
        record->enabled = enabled;
        shared.joints.push_back(std::move(record));
    };
    add("Hips", CBvhHeader::Joint, hip, false);
    add("Hips", CBvhHeader::Xrotation, hip, false);
    add("Chest", CBvhHeader::Joint, chest, true);
    add("Chest", CBvhHeader::Xrotation, chest, true);
    // Keeps the scene's own step and ranges, as no file has been read that could give others.
    shared.adjustSceneToFile = false;
    // Must come before the first motion line, which relies on the prepared scene.
    importer.setupScene();
    // The 40 belongs to the disabled Hips channel and is used up there, so the chest gets 50. If
    // the disabled joint were skipped without taking its number, the chest would turn by 40.
    importer.applyMotionLine("40 50");
    EXPECT_EQ(hip->getXRotControl()->getNumKeys(), 0);
    EXPECT_LT(quatDistance(chest->getLocalRot(0), euler(YXZ, 50, 0, 0)), 1e-4);
    EXPECT_EQ(importer.frameIndex(), 1);
    // Without readFile() nothing empties the lists, and the records would stay in the shared
    // instance for the next test.
    shared.clearRecords();
}

TEST_F(CBvhInTest, TheTopBonesAnglesStayContinuousUnlessLimited)
{
    for (const bool limits : {false, true}) {
        SCOPED_TRACE(limits);
        KySkeleton* figure = addTwentyBoneFigure();
        KyNode* hip = findBone(figure, QStringLiteral("hip"));
        // With Y outermost its angle covers the full turn. As the middle axis of the order it
        // would be held to 90 degrees either way, and 179 would come out as other angles.
        hip->setRotationOrder(KyRotationOrder(KyRotationOrder::YXZ));
        // Limits put back on after the import would hold the angle to 180 again.
        hip->getYRotControl()->setIsClamped(false);
        setOption("Limits Opt", limits);
        // The walk back ignores time 0, so the motion starts a frame later.
        kyScene->setTime(frame);
        ASSERT_EQ(import(figure, bvh(joint("ROOT", "Hips", "3 Zrotation Xrotation Yrotation"), {"0 0 179", "0 0 -179"})), 0u);
        // From 179 to -179 the short way is 2 degrees onward, so the second key becomes 181. With
        // limits on, the angle stays at -179 as the file has it.
        EXPECT_NEAR(hip->getYRotControl()->getRawValue(frame), 179.0, 1e-3);
        EXPECT_NEAR(hip->getYRotControl()->getRawValue(2 * frame), limits ? -179.0 : 181.0, 1e-3);
        // The import gives back the time it started from, here frame 1 and not 0.
        EXPECT_EQ(kyScene->getTime(), frame);
        kyScene->selectAllNodes(false);
        kyScene->setTime(0);
    }
}

// A forearm limited to 20 degrees and a file that bends it 27: with "Limit Joint Rotation" off
// the key keeps the file's angle after the limits are back on, with it on the key is held to 20.
TEST_F(CBvhInTest, LimitsBackOnKeepTheMotionAsReadUnlessTheUserChoseThem)
{
    for (const bool limits : {false, true}) {
        SCOPED_TRACE(limits);
        KySkeleton* figure = addTwentyBoneFigure();
        KyFloatProperty* bend = findBone(figure, QStringLiteral("Left Forearm"))->getYRotControl();
        // The range is set before clamping is switched on, and the file's 27 degrees lie outside
        // it.
        bend->setMinMax(-20.0f, 20.0f);
        bend->setIsClamped(true);
        setOption("Limits Opt", limits);
        // A zero for each channel of the figure, so that the forearm's value is the one number
        // that differs.
        QList<QByteArray> values(figureChannels(figure), "0");
        // Zrotation, Xrotation, Yrotation.
        values[firstChannel(figure, QStringLiteral("Left Forearm")) + 2] = "27";
        ASSERT_EQ(import(figure, bvh(figureHierarchy(figure), {values.join(' ')})), 0u);
        // The limits are in force again after the import, whichever option was chosen.
        EXPECT_TRUE(bend->isClamped());
        ASSERT_EQ(bend->getNumKeys(), 1);
        EXPECT_NEAR(bend->getKeyValue(0), limits ? 20.0 : 27.0, 1e-3);
        // The value reads as 27 although clamping is on with a maximum of 20. Limits act when a
        // value is set, not when it is read, so the import has to write its keys while they are
        // off.
        EXPECT_NEAR(bend->getValue(0), limits ? 20.0 : 27.0, 1e-3);
        // The minimum and maximum must be what they were; widening them to fit the motion would
        // also have kept the 27.
        EXPECT_FLOAT_EQ(bend->getMin(), -20.0f);
        EXPECT_FLOAT_EQ(bend->getMax(), 20.0f);
        kyScene->selectAllNodes(false);
    }
}

// The scene's step and ranges before and after a file at a frame time.
TEST_F(CBvhInTest, TheSceneTakesTheFilesRateAndLengthWhenAsked)
{
    // The steps follow from 4800 time units a second: 0.0333333 s gives 160 and 0.0416667 s gives
    // 200. When adjusting, the range grows to start + frames x step if the motion needs it, so 100
    // frames at 200 end at 20000. Ten frames at 200 take 2000 and leave the end at 4800.
    const struct {
        const char* frameTime;
        int frames;
        bool adjust;
        int animStart, animEnd, startFrame;
        KyTime step;
        KyTime endAfter;
        int keyedFrames;
    } cases[] = {
        {"0.0333333", 10, true, 0, 30, 0, 160, 30 * 160, 10},
        // The range keeps its length in time under the new step.
        {"0.0416667", 10, true, 0, 30, 0, 200, 30 * 160, 10},
        {"0.0416667", 10, false, 0, 30, 0, 160, 30 * 160, 10},
        {"0.0333333", 100, true, 0, 30, 0, 160, 100 * 160, 100},
        {"0.0416667", 100, true, 0, 30, 0, 200, 100 * 200, 100},
        {"0.0333333", 20, true, 0, 30, 0, 160, 30 * 160, 20},
        // Without adjusting, the scene's range bounds the motion.
        {"0.0333333", 100, false, 0, 30, 0, 160, 30 * 160, 30},
        // A range that already holds the motion keeps its frames.
        {"0.0333333", 85, true, 10, 100, 10, 160, 100 * 160, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frameTime) + " frames " + std::to_string(c.frames) + (c.adjust ? " adjust" : " keep"));
        // The step, ranges and time are set anew for each case, because the case before may have
        // left a step of 200 or a longer range.
        kyScene->setTimeStep(frame);
        kyScene->setAnimRange(KyTimeRange(c.animStart * frame, c.animEnd * frame));
        kyScene->setPlayRange(KyTimeRange(c.animStart * frame, c.animEnd * frame));
        kyScene->setTime(c.startFrame * frame);
        setOption("Frame Opt", c.adjust);
        KySkeleton* figure = addTwentyBoneFigure();
        // Line i carries i + 1 as its x position, so the value of a key tells which line it came
        // from.
        QList<QByteArray> lines;
        for (int i = 0; i < c.frames; ++i)
            lines << QByteArray::number(i + 1) + " 0 0 0 0 0";
        ASSERT_EQ(import(figure, threeJoints(lines, c.frameTime)), 0u);
        EXPECT_EQ(kyScene->getTimeStep(), c.step);
        EXPECT_EQ(kyScene->getAnimRange().start, c.animStart * frame);
        // In the unadjusted case of 100 lines the end stays at frame 30, and the keys fall on
        // frames 0 to 29. The end itself gets no key.
        EXPECT_EQ(kyScene->getAnimRange().end, c.endAfter);
        EXPECT_EQ(kyScene->getPlayRange().end, c.endAfter);
        KyFloatProperty* x = findBone(figure, QStringLiteral("hip"))->getXPosControl();
        // Has to hold before the last key is asked for by its index below.
        ASSERT_EQ(x->getNumKeys(), c.keyedFrames);
        // Every line on a frame of its own.
        EXPECT_EQ(x->getKeyTime(c.keyedFrames - 1), c.startFrame * frame + (c.keyedFrames - 1) * c.step);
        // If the last of 30 keys has the value 30, the lines went in one after another, with none
        // skipped to squeeze 100 lines into the range.
        EXPECT_NEAR(x->getKeyValue(c.keyedFrames - 1), c.keyedFrames, 1e-4);
        EXPECT_EQ(kyScene->getTime(), c.startFrame * frame);
        kyScene->selectAllNodes(false);
    }
}

TEST_F(CBvhInTest, KeysBeforeTheImportFrameSurviveAndAShortPlayRangeDoesNotStopTheMotion)
{
    KySkeleton* figure = addTwentyBoneFigure();
    KyFloatProperty* x = findBone(figure, QStringLiteral("hip"))->getXPosControl();
    // One key before the import frame and one after the motion's end. The first must survive; the
    // second goes although no line of the file reaches frame 12.
    x->setValue(2 * frame, 7.0f);
    x->setValue(12 * frame, 8.0f);
    // The play range ends at frame 6 while the motion runs to frame 8. The animation range, still
    // 30 frames long, is the one that bounds the import.
    kyScene->setPlayRange(KyTimeRange(0, 6 * frame));
    kyScene->setTime(5 * frame);
    // With adjusting off, the import can't lengthen the ranges to make room for the motion.
    setOption("Frame Opt", false);
    QList<QByteArray> lines;
    for (int i = 0; i < 4; ++i)
        lines << QByteArray::number(i + 1) + " 0 0 0 0 0";
    ASSERT_EQ(import(figure, threeJoints(lines)), 0u);
    // Four lines from frame 5 onward give keys on 5, 6, 7 and 8.
    EXPECT_EQ(keyTimes(x), (QList<KyTime>{2 * frame, 5 * frame, 6 * frame, 7 * frame, 8 * frame}));
    EXPECT_NEAR(x->getRawValue(2 * frame), 7.0, 1e-5);
    EXPECT_NEAR(x->getRawValue(8 * frame), 4.0, 1e-5);
    EXPECT_EQ(kyScene->getTime(), 5 * frame);
}

TEST_F(CBvhInTest, AShoulderAlongZTurnsTheHipAQuarterTurn)
{
    // The yaw is in radians, a quarter turn to within a few ten-millionths. Turning +Z by minus a
    // quarter about Y brings it onto -X, where the third case has its right shoulder already, so
    // that one needs no correction.
    const struct {
        const char* offset;
        bool alongX;
        float yaw;
    } cases[] = {
        {"0 0 3", false, -1.5707961320877075f},
        {"0 0 -3", false, 1.5707961320877075f},
        {"-3 0 0", true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        KySkeleton* figure = addTwentyBoneFigure();
        // An importer for each case, so that a yaw or an arm direction found for one file can't
        // carry over to the next.
        CBvhIn in;
        figure->getNodeChild(0)->select(true);
        KyMessageService::queueAnswer(1);
        const QByteArray text = bvh(joint("ROOT", "Hips", "3 Zrotation Xrotation Yrotation",
                                          joint("JOINT", "Chest", "3 Zrotation Xrotation Yrotation",
                                                joint("JOINT", "RightShoulder", "3 Zrotation Xrotation Yrotation", {}, c.offset))),
                                    {"0 0 0 0 0 0 0 0 0"});
        ASSERT_EQ(in.readFile(writeFile(QStringLiteral("arms.bvh"), text), KyFileIOSettings()), 0u);
        EXPECT_EQ(in.armsAlongX(), c.alongX);
        EXPECT_FLOAT_EQ(in.yawCorrection(), c.yaw);
        // The motion line is all zeros, so the hip's rotation is the correction alone.
        const KyQuat expected = c.alongX ? KyQuat() : KyQuat(KyVec3(0, 1, 0), c.yaw);
        EXPECT_LT(quatDistance(findBone(figure, QStringLiteral("hip"))->getLocalRot(0), expected), 1e-4);
        kyScene->selectAllNodes(false);
    }
}

// The limb bones that the rest pose turns, each with the child whose direction it is given.
QList<std::pair<KyNode*, KyNode*>> limbBones(KyNode* figure)
{
    QList<std::pair<KyNode*, KyNode*>> limbs;
    // Gives ten pairs, five for each side. The labels are built with the blank after the side, as
    // in "Left Collar".
    for (const char* side : {"Left ", "Right "})
        for (const char* part : {"Collar", "Shoulder", "Forearm", "Thigh", "Shin"}) {
            // The first child marks the direction, so the parts stop at the forearm and the shin,
            // whose children are the hand and the foot.
            KyNode* bone = findBone(figure, QLatin1String(side) + QLatin1String(part));
            limbs.append(std::make_pair(bone, bone->getNodeChild(0)));
        }
    return limbs;
}

// A motion line of the figure's channels whose rotations all lie within 0.2 degrees of zero.
QByteArray nearRestLine(KyNode* figure)
{
    // The three zeros are the top bone's position; the rotations start with channel 3.
    QByteArray line = "0 0 0";
    const char* small[] = {"0.1", "-0.15", "0.05", "-0.2", "0.18"};
    for (int i = 3; i < figureChannels(figure); ++i)
        line += QByteArray(" ") + small[i % 5];
    return line;
}

// A figure whose channels carry a pose, and a file whose OFFSETs give its rest pose: the import
// turns each limb so that it points along the file's bone, whatever pose the figure had.
TEST_F(CBvhInTest, TheLimbsTurnOntoTheFilesRestPose)
{
    // Thirty degrees in radians, as std::cos and std::sin expect.
    constexpr float down = 30.0f * 0.01745329252f;
    // Lowers the arm offsets and passes other ones through. An offset of (2, 0, 0) becomes about
    // (1.73, -1, 0) and (-2, 0, 0) becomes (-1.73, -1, 0); the absolute value makes both sides
    // drop instead of one rising.
    const auto armsDown = [down](const QString& label, const KyVec3& offset) {
        if (!label.contains(QLatin1String("Shoulder")) && !label.contains(QLatin1String("Forearm"))
            && !label.contains(QLatin1String("Hand")))
            return offset;
        return KyVec3(offset.x * std::cos(down), -std::fabs(offset.x) * std::sin(down), offset.z);
    };
    // An empty function leaves the offsets alone, so the file's rest pose is then the figure's
    // own.
    const struct {
        const char* what;
        std::function<KyVec3(const QString&, const KyVec3&)> bend;
    } cases[] = {{"the figure's own T-pose", {}}, {"the arms 30 degrees down", armsDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The figure starts with a pose on its channels, so the test fails if the import adds its
        // rest pose to that pose instead of replacing it.
        KySkeleton* figure = addPosedTwentyBoneFigure();
        ASSERT_EQ(import(figure, bvh(figureHierarchy(figure, c.bend), {nearRestLine(figure)})), 0u);
        for (const auto& [bone, child] : limbBones(figure)) {
            // The origins describe the figure at rest and don't depend on the pose on its
            // channels, whereas the world positions below show the result of the import.
            KyVec3 expected = child->getOrigin() - bone->getOrigin();
            if (c.bend)
                expected = c.bend(bone->getLabel(), expected);
            const KyVec3 actual = child->getWSPos(0) - bone->getWSPos(0);
            // Directions are compared, not lengths, so the figure may keep its own proportions.
            // The tolerance leaves room for the small rotations of the motion line.
            EXPECT_LT(directionAngle(actual, expected), 1.5) << bone->getLabel().toStdString();
        }
        if (c.bend) {
            // Thirty degrees below the horizontal, on both sides.
            for (const char* arm : {"Left Shoulder", "Right Forearm"}) {
                KyNode* bone = findBone(figure, QLatin1String(arm));
                const KyVec3 actual = bone->getNodeChild(0)->getWSPos(0) - bone->getWSPos(0);
                // For the direction (1.73, -1, 0) with length 2 this is asin(0.5), which is 30
                // degrees. The angle is checked on its own here, without the bend function that
                // made the file.
                EXPECT_NEAR(std::asin(-actual.y / actual.length()) * 180.0 / M_PI, 30.0, 1.5) << arm;
            }
        }
        kyScene->selectAllNodes(false);
    }
}

TEST_F(CBvhInTest, TheLegScaleComparesTheFiguresLegWithTheFiles)
{
    // A leg with plain heights: the thigh starts at 10, the shin at 5 and the foot at 1, a drop of
    // 9 from thigh to foot, which is the 9 in the expected scale.
    auto* figure = new KySkeleton();
    kyScene->addNode(figure);
    KyNode* hip = addBone(QStringLiteral("hip"), figure, KyVec3(0, 10, 0), KyVec3(0, 11, 0));
    KyNode* thigh = addBone(QStringLiteral("lThigh"), hip, KyVec3(0, 10, 0), KyVec3(0, 5, 0));
    KyNode* shin = addBone(QStringLiteral("lShin"), thigh, KyVec3(0, 5, 0), KyVec3(0, 1, 0));
    addBone(QStringLiteral("lFoot"), shin, KyVec3(0, 1, 0), KyVec3(0, 0, 1));
    // A joint's offset follows its children in the call, so "1 -3 0" belongs to lFoot, "1 -4 0" to
    // lShin and "1 0 0" to lThigh.
    const QByteArray text = bvh(joint("ROOT", "hip", "3 Xposition Yposition Zposition",
                                      joint("JOINT", "lThigh", "3 Zrotation Xrotation Yrotation",
                                            joint("JOINT", "lShin", "3 Zrotation Xrotation Yrotation",
                                                  joint("JOINT", "lFoot", "3 Zrotation Xrotation Yrotation", {}, "1 -3 0"), "1 -4 0"),
                                            "1 0 0")),
                                {"1 2 3 0 0 0 0 0 0 0 0 0"});
    figure->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    ASSERT_EQ(importer.readFile(writeFile(QStringLiteral("legs.bvh"), text), KyFileIOSettings()), 0u);
    const float expected = 9.0f / 5.0f * 0.6199039816856384f;
    EXPECT_FLOAT_EQ(importer.legScale(), expected);
    // The file's position is 1 2 3. Its x and z are multiplied by the scale, giving about 1.116
    // and 3.347, and the height is 0 because it counts from this first frame.
    EXPECT_LT((hip->getLocalPos(0) - KyVec3(expected, 0, 3 * expected)).length(), 1e-5f);
}

TEST_F(CBvhInTest, EveryEndingOfAnImportGivesItsCodeAndEmptiesTheLists)
{
    KySkeleton* figure = addTwentyBoneFigure();
    KyFloatProperty* x = findBone(figure, QStringLiteral("hip"))->getXPosControl();
    const QByteArray good = threeJoints({"1 0 0 0 0 0"});
    // Without a selection the queued answer goes to the skeleton chooser; with one it goes to the
    // options dialog. The two cancellations share a code, but the first has no message to compare.
    const struct {
        const char* what;
        QByteArray text;
        bool select;
        int answer;
        unsigned int code;
        const char* message;
    } cases[] = {
        {"chooser cancelled", good, false, 0, KY_OPERATION_CANCELLED, nullptr},
        {"dialog cancelled", good, true, 0, KY_OPERATION_CANCELLED, "BVH File Importer: Import operation aborted by user."},
        {"no frame time", "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\nCHANNELS 1 Xposition\n}\nMOTION\nFrames: 1\n", true, 1,
         KY_FILE_FORMAT_INVALID,
         "BVH File Importer: The selected file is not a valid BVH file.\nLine 8: the file ends before its 'Frame Time:' line."},
        {"too many frames", threeJoints({"1 0 0 0 0 0"}).replace("Frames: 1", "Frames: 9"), true, 1, KY_FILE_FORMAT_INVALID,
         "BVH File Importer: The selected file is not a valid BVH file.\nLine 22: the file names 9 frames but holds only 1 "
         "motion lines."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KyMessageService::clearRequests();
        kyScene->selectAllNodes(false);
        if (c.select)
            figure->getNodeChild(0)->select(true);
        // The two broken files get the accepting answer 1, so their error code can't come from a
        // cancelled dialog.
        KyMessageService::queueAnswer(c.answer);
        EXPECT_EQ(importer.readFile(writeFile(QStringLiteral("end.bvh"), c.text), KyFileIOSettings()), c.code);
        if (c.message)
            EXPECT_TRUE(shown().contains(QString::fromUtf8(c.message))) << shown().join(QLatin1Char('\n')).toStdString();
        // None of the endings may leave a key on the hip, even where the text itself is sound and
        // just the user declined.
        EXPECT_EQ(x->getNumKeys(), 0);
        EXPECT_TRUE(CBvhShared::instance().joints.empty());
        EXPECT_TRUE(CBvhShared::instance().bones.empty());
        // An import that ends before its dialog leaves the answer in the queue, where the next
        // case would pick it up.
        KyMessageService::clearAnswers();
    }
    KyMessageService::clearRequests();
    figure->getNodeChild(0)->select(true);
    // A path that doesn't exist has a code of its own, distinct from that of a file which opens
    // but can't be parsed.
    EXPECT_EQ(importer.readFile(KyTestHome::path() + QStringLiteral("/missing.bvh"), KyFileIOSettings()), KY_UNABLE_TO_OPEN_FILE);
    EXPECT_TRUE(shown().contains(QStringLiteral("BVH File Importer: The selected file can not be opened.")));
}

// A file whose hierarchy does not parse, a joint without channels, and a frame line of the wrong
// length: each is refused with the line it breaks on, before anything in the scene changes.
TEST_F(CBvhInTest, ABrokenFileIsRefusedWithItsLineAndChangesNothing)
{
    // Line 6 is "JOINT Chest", 7 its "{", 9 its CHANNELS, 16 the End Site's OFFSET, 20 the root's
    // "}", 21 MOTION, and the frames are lines 24 and 25.
    const QByteArray good = threeJoints({"1 0 0 0 0 0", "2 0 0 0 0 0"});
    // The newline belongs to the pattern, so a replacement states the whole line. The first frame
    // starts with 1 and isn't matched.
    const QByteArray lastFrame = "2 0 0 0 0 0 0 0 0 0 0 0\n";
    // Edits the sound file by line, counted from 1: removes count lines from that position, then
    // inserts the new text if there is one. A count of 0 inserts without removing, and {} is a
    // null array, which removes without inserting.
    const auto lines = [&](int from, int count, const QByteArray& with) {
        QList<QByteArray> all = good.split('\n');
        all.remove(from - 1, count);
        if (!with.isNull())
            all.insert(from - 1, with);
        return all.join('\n');
    };
    const struct {
        const char* what;
        QByteArray text;
        const char* reason;
    } cases[] = {
        {"a block opened without its brace", lines(7, 1, {}), "Line 7: 'OFFSET' where the '{' of 'Chest' was expected."},
        {"a brace that closes nothing", lines(21, 0, "}"), "Line 21: a '}' that closes no block."},
        {"a block left open", lines(20, 1, {}), "Line 20: 'MOTION' inside the block of 'Hips'."},
        {"a name that holds a brace", lines(6, 1, "JOINT torso { JOINT x"),
         "Line 6: the joint name 'torso { JOINT x' holds a brace."},
        {"a name that breaks its line", lines(6, 1, "JOINT }\nMOTION"), "Line 6: the joint name '}' holds a brace."},
        {"a word no hierarchy has", lines(8, 1, "OFFSET 1 2 3 junk"), "Line 8: 'junk' is no part of a hierarchy."},
        {"an offset short of a number", lines(8, 1, "OFFSET 1 2"), "Line 8: 'OFFSET' needs three numbers."},
        {"an End Site without its offset", lines(16, 1, {}), "Line 16: an End Site without an OFFSET."},
        {"an unknown channel", lines(9, 1, "CHANNELS 3 ZRotation Xrotation Yrotation"), "Line 9: 'ZRotation' is no channel."},
        {"a joint whose count gives no channels", lines(9, 1, "CHANNELS 0"), "Line 9: the joint 'Chest' has no channels."},
        {"a joint without a CHANNELS line", lines(9, 1, {}), "Line 6: the joint 'Chest' has no channels."},
        {"a frame of too few numbers", QByteArray(good).replace(lastFrame, "2 0 0\n"),
         "Line 25: a frame of 3 numbers, where the hierarchy has 12 channels."},
        {"a frame of too many numbers", QByteArray(good).replace(lastFrame, "2 0 0 0 0 0 0 0 0 0 0 0 0\n"),
         "Line 25: a frame of 13 numbers, where the hierarchy has 12 channels."},
        {"an empty frame", QByteArray(good).replace(lastFrame, "\n"), "Line 25: a frame of 0 numbers, where the hierarchy has 12 channels."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KySkeleton* figure = addTwentyBoneFigure();
        // Taken before the import, to be compared afterwards; the sound file's two frames would
        // fit into the range anyway, so the keys are the stronger check.
        const KyTimeRange range = kyScene->getAnimRange();
        KyMessageService::clearRequests();
        EXPECT_EQ(import(figure, c.text), KY_FILE_FORMAT_INVALID) << c.text.toStdString();
        EXPECT_TRUE(shown().contains(QStringLiteral("BVH File Importer: The selected file is not a valid BVH file.\n")
                                     + QString::fromUtf8(c.reason)))
            << shown().join(QLatin1Char('\n')).toStdString();
        QList<KyBone*> bones;
        figure->getAllBones(bones);
        for (KyBone* bone : bones)
            for (KyFloatProperty* channel : {bone->getXPosControl(), bone->getXRotControl(), bone->getZRotControl()})
                EXPECT_EQ(channel->getNumKeys(), 0) << bone->getLabel().toStdString();
        EXPECT_EQ(kyScene->getAnimRange().end, range.end);
        EXPECT_EQ(kyScene->getTimeStep(), frame);
        EXPECT_TRUE(CBvhShared::instance().joints.empty());
        KyMessageService::clearAnswers();
        kyScene->selectAllNodes(false);
    }
    // The sound file is imported.
    EXPECT_EQ(import(addTwentyBoneFigure(), good), 0u);
}

// A number that is no finite value reads as 0; one line of the log names the first line that had one.
TEST_F(CBvhInTest, ANonFiniteNumberReadsAsZeroWithOneWarning)
{
    const struct {
        const char* what;
        QByteArray text;
        int line;
    } cases[] = {
        {"in the frames", threeJoints({"1 nan 0 0 0 0", "inf 0 1e999 0 0 0"}), 24},
        {"in an offset", threeJoints({"1 0 0 0 0 0", "inf 0 0 0 0 0"}).replace("OFFSET 0 1 0\n\tCHANNELS 3 Zrotation Xrotation",
                                                                             "OFFSET 0 -inf 0\n\tCHANNELS 3 Zrotation Xrotation"),
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KySkeleton* figure = addTwentyBoneFigure();
        // A file of its own for each case: the log keeps what the cases before wrote.
        const QString path = writeFile(QStringLiteral("finite%1.bvh").arg(c.line), c.text);
        figure->getNodeChild(0)->select(true);
        KyMessageService::queueAnswer(1);
        ASSERT_EQ(importer.readFile(path, KyFileIOSettings()), 0u);
        KyFloatProperty* x = findBone(figure, QStringLiteral("hip"))->getXPosControl();
        // The finite number in front of nan on the same line is kept.
        EXPECT_NEAR(x->getRawValue(0), 1.0, 1e-6);
        EXPECT_EQ(x->getRawValue(frame), 0.0);
        // The log is buffered, so it has to be written out before its lines are read.
        kyApp->flushLogBuffer();
        // Comparing with a list of one line checks the wording and also that there was no second
        // warning for this file.
        EXPECT_EQ(KyAppTest::logLines().filter(QStringLiteral("no finite value")).filter(path),
                  QStringList{QStringLiteral("A number that is no finite value was read as 0 on line %1 in %2").arg(c.line).arg(path)});
        kyScene->selectAllNodes(false);
    }
}

TEST_F(CBvhInTest, AChoiceWithoutAFigureIsAnInvalidSelection)
{
    // No figure in the scene: the chooser has no row to give.
    KyMessageService::queueAnswer(1);
    // The chooser is accepted here, so the result is an invalid selection and not the cancellation
    // that answer 0 would give.
    EXPECT_EQ(importer.readFile(writeFile(QStringLiteral("alone.bvh"), threeJoints({"0 0 0 0 0 0"})), KyFileIOSettings()),
              KY_INVALID_SELECTION);
    bool asked = false;
    // Makes sure the chooser really came up; the code alone would not tell this from a refusal
    // before any question.
    for (const KyMessageService::Request& request : KyMessageService::requests())
        asked = asked || (request.kind == KyMessageService::Dialog && request.caption == QStringLiteral("BVH File Importer - Skeleton Node Selector"));
    EXPECT_TRUE(asked) << shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(CBvhShared::instance().joints.empty());
}

// Motion files of a mesh library's test models, read in place.
TEST_F(CBvhInTest, ARealMotionFileImportsOntoTheFigure)
{
    const QString path = QStringLiteral("/usr/share/assimp/models/BVH/Boxing_Toes.bvh");
    // The files belong to the system and not to the tests, so a machine without them skips the
    // test instead of failing.
    if (!QFile::exists(path))
        GTEST_SKIP() << "the test models are not installed";
    KySkeleton* figure = addTwentyBoneFigure();
    figure->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    ASSERT_EQ(importer.readFile(path, KyFileIOSettings()), 0u);
    // 0.01 seconds a frame.
    EXPECT_EQ(kyScene->getTimeStep(), 48);
    // The motion's 3069 frames of 48 units need 147312, far more than the 4800 set up by the
    // fixture, so the range grows to the motion's length.
    EXPECT_EQ(kyScene->getAnimRange().end, 3069 * 48);
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    // A fatal check, because the loop below would prove little if bones were missing from the
    // list.
    ASSERT_EQ(bones.size(), 21);
    // A key for each frame on each bone means that no bone of the figure went without a joint of
    // the file.
    for (KyBone* bone : bones)
        EXPECT_EQ(bone->getZRotControl()->getNumKeys(), 3069) << bone->getLabel().toStdString();
    EXPECT_EQ(findBone(figure, QStringLiteral("hip"))->getXPosControl()->getNumKeys(), 3069);
    // As many joints as an outside reader finds animation channels.
    if (QFile::exists(QStringLiteral("/usr/bin/assimp"))) {
        const KyProgramRun info = KyTestProgram::runProgram(QStringLiteral("/usr/bin/assimp"), {QStringLiteral("info"), path}, {}, 60000);
        // The outside reader counts a channel for each animated joint, so its number must agree
        // with the bones that were given keys here.
        EXPECT_TRUE(info.standardOutput.contains(QStringLiteral("Animation Channels: %1").arg(bones.size())));
    }
}

TEST(CBvhRecognize, ByNameAndFirstLine)
{
    // These are plain tests without the fixture, so the core is set up by hand, and before the
    // importer is created.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QByteArray content = "HIERARCHY\nROOT Hips\n";
    // Both conditions have to hold. The extension may be in either case, but the first line must
    // have HIERARCHY in capitals; an empty file has no such line.
    const struct {
        const char* name;
        QByteArray text;
        bool recognized;
    } cases[] = {
        {"walk.BVH", content, true},
        {"walk.txt", content, false},
        {"empty.bvh", QByteArray(), false},
        {"lower.bvh", "hierarchy\n", false},
    };
    CBvhIn in;
    for (const auto& c : cases)
        EXPECT_EQ(in.recognize(writeFile(QString::fromLatin1(c.name), c.text)), c.recognized) << c.name;
    // A file that can't be opened is simply not recognized.
    EXPECT_FALSE(in.recognize(KyTestHome::path() + QStringLiteral("/none.bvh")));
    EXPECT_EQ(in.getNumExtensions(), 1);
    EXPECT_EQ(in.getExtension(0), QStringLiteral("bvh"));
    // An index beyond the single extension still gives bvh.
    EXPECT_EQ(in.getExtension(7), QStringLiteral("bvh"));
    EXPECT_EQ(in.getDescription(), QStringLiteral("BioVision Files"));
    EXPECT_EQ(in.getOptionsFrame(), nullptr);
}

TEST(CBvhPlugin, ACoreLoadsItAndRoutesBothClasses)
{
    const QString plugin = QString::fromUtf8(KY_BVH_PLUGIN);
    // The plug-in exports exactly these two functions, so a symbol that becomes visible by
    // accident fails here.
    EXPECT_EQ(kyExportedFunctions(plugin), (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    // The copy has to be in the folder before init(), because the core loads its plug-ins while it
    // starts.
    ASSERT_TRUE(KyTestHome::copyFile(plugin, folder + QStringLiteral("/kybvh.so")));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Stops the test if loading failed, since the plug-in at index 0 is used right after.
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* loaded = core->getPlugin(0);
    EXPECT_EQ(loaded->getName(), QStringLiteral("BioVision (BVH) Importer/Exporter"));
    EXPECT_EQ(loaded->getVersionString(), QStringLiteral("1.3.1.0"));
    EXPECT_EQ(loaded->getDescription(),
              QStringLiteral("This plugin provides the ability to import/export BioVision Motion Capture (BVH) formatted files."));
    QList<const KyClassFactory*> factories;
    QListIterator<KyClassFactory*> it = loaded->getFactories();
    while (it.hasNext())
        factories.append(it.next());
    // Guards the two fixed positions read below: the importer's factory comes first, the
    // exporter's second.
    ASSERT_EQ(factories.size(), 2);
    EXPECT_STREQ(factories.at(0)->className(), "CBvhIn");
    EXPECT_EQ(factories.at(0)->classID(), KyGUID::fromLegacyClassID(0x10000006));
    EXPECT_STREQ(factories.at(1)->className(), "CBvhOut");
    EXPECT_EQ(factories.at(1)->classID(), KyGUID::fromLegacyClassID(0x10000007));
    // Neither class takes constructor arguments from a script, so one argument is enough to get no
    // instance.
    for (const KyClassFactory* factory : factories)
        EXPECT_EQ(factory->createInstance(QJSValueList{QJSValue(1)}), nullptr) << factory->className();
    // Loading the plug-in must also register the exporter's factory, and register it once.
    EXPECT_EQ(KyExportMgr::getClasses().count(factories.at(1)), 1);
    bool exported = false;
    // The position among the exporters isn't fixed, so the entry is searched for by its extension
    // and description.
    for (int i = 0; i < KyExportMgr::getNumExporters(); ++i) {
        QString extension, description;
        KyExportMgr::getExporterInfo(i, extension, description);
        exported = exported || (extension == QStringLiteral("bvh") && description == QStringLiteral("BioVision Files"));
    }
    EXPECT_TRUE(exported);
    // An exporter is found by the file name alone, so the path needn't exist. The caller owns the
    // object, hence the unique_ptr.
    std::unique_ptr<KyExporter> exporter(KyExportMgr::findExporter(QStringLiteral("/x/walk.bvh")));
    ASSERT_NE(exporter, nullptr);
    // The class name comes from the object at run time, which proves that the manager made the
    // plug-in's class.
    EXPECT_STREQ(exporter->metaObject()->className(), "CBvhOut");
    EXPECT_TRUE(exporter->isFileExporter());
    bool offered = false;
    for (int i = 0; i < KyImportMgr::getNumImporters(); ++i) {
        QStringList extensions;
        QString description;
        KyImportMgr::getImporterInfo(i, extensions, description);
        offered = offered || (description == QStringLiteral("BioVision Files") && extensions == QStringList{QStringLiteral("bvh")});
    }
    EXPECT_TRUE(offered);
    // Unlike the exporter, an importer is asked whether it recognizes the file, so this one must
    // exist and begin with HIERARCHY.
    std::unique_ptr<KyImporter> importer(KyImportMgr::findImporter(writeFile(QStringLiteral("walk.bvh"), "HIERARCHY\n")));
    ASSERT_NE(importer, nullptr);
    EXPECT_STREQ(importer->metaObject()->className(), "CBvhIn");
    EXPECT_EQ(importer->getDescription(), QStringLiteral("BioVision Files"));
}

} // namespace
