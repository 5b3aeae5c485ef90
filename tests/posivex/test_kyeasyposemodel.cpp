// The rigid-body model of a figure: its joints and limits, which bodies a drag moves, what holds
// still, and the figure after many drag steps, checked from outside with numpy.
#include "bonedynamicsset.h"
#include "kyeasyposemodel.h"
#include "kyeasyposedata.h"
#include "kyodestepspy.h"
#include "kyposivextestfigure.h"
#include "kyposivexworld.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kybox3.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

namespace {

class KyEasyPoseModelCase : public ::testing::Test
{
protected:
    // The core has to be up before the figure is made, since the figure's nodes live in the scene
    // that is used right after it.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        fig = std::make_unique<KyPosivexTestFigure>();
        kyScene->setPrimarySelection(fig->hand);
    }
    // Returned as a set of names, so tests compare which records take part in a drag and not the
    // order they are stored in.
    std::set<QString> activeBones() const
    {
        std::set<QString> names;
        for (int i = 0; i < model.getNumRecords(); ++i)
            if (model.getRecord(i).active)
                names.insert(model.getRecord(i).node->objectName());
        return names;
    }
    // Brings a built model to the point where advance can be called. The pressed bone is set
    // before activate, which chooses the records that take part; resync and attachAll then work on
    // that choice. A failed ASSERT leaves only this helper, so the calling test would still run
    // on.
    void startDrag(KyBone* bone, int depth)
    {
        model.options().lastPressed = bone;
        ASSERT_TRUE(model.activate(bone, depth));
        model.resync();
        model.attachAll();
    }

    // Members are destroyed in reverse order, so the model goes first, while the figure it points
    // to and the core still exist. Keep the model last.
    KyAppTestCore core;
    std::unique_ptr<KyPosivexTestFigure> fig;
    KyEasyPoseModel model;
};

// Passing the same value twice locks the axis at that angle, which is how the tests make a joint
// lose a degree of freedom. Angles are in degrees.
void kyClamp(KyFloatProperty* control, float minimum, float maximum)
{
    control->setMinMax(minimum, maximum);
    control->setIsClamped(true);
}

// A bone's place in the world, compared bit for bit (NaN equals NaN).
struct KyPose
{
    KyVec3 origin;
    KyQuat turn;
    // Comparing bytes is what lets a pose holding NaN equal itself, which the refused figures
    // need, as a float comparison would call them changed. The price is that 0 and -0 count as
    // different.
    bool operator==(const KyPose& other) const
    {
        return std::memcmp(&origin, &other.origin, sizeof origin) == 0 && std::memcmp(&turn, &other.turn, sizeof turn) == 0;
    }
};

// Poses follow the order of bones(), which is also the order of the model's records: 3 is the
// shoulder, 4 the forearm and 5 the hand. Tests index the result by those numbers.
std::vector<KyPose> kyPoses(const KyPosivexTestFigure& figure)
{
    std::vector<KyPose> poses;
    for (KyBone* bone : figure.bones())
        poses.push_back({bone->getWSPos(), bone->getWSRot()});
    return poses;
}

// Looks at both place and turn in the world, because either one alone can stay finite while the
// other is lost.
bool kyAllFinite(const KyPosivexTestFigure& figure)
{
    for (const KyPose& pose : kyPoses(figure)) {
        const double values[] = {pose.origin.x, pose.origin.y, pose.origin.z, double(pose.turn.x), double(pose.turn.y),
                                 double(pose.turn.z), double(pose.turn.w)};
        for (double v : values)
            if (!std::isfinite(v))
                return false;
    }
    return true;
}

// What ODE itself reported to the log.
QStringList kyOdeReports(const KyMessageCatcher& catcher)
{
    return catcher.warnings().filter(QRegularExpression(QStringLiteral("^ODE ")));
}

// The pattern is anchored at both ends and asks for a reason of at least one character after the
// colon, so a warning that gives no cause does not count as a proper teardown.
bool kyTornDown(const KyMessageCatcher& catcher)
{
    return !catcher.warnings()
                .filter(QRegularExpression(QStringLiteral("^The Kinetrope physics of the figure \"Figure\" was torn down: .+\\. "
                                                          "The figure keeps its last pose\\.$")))
                .isEmpty();
}

} // namespace

// ODE wants its own initialisation to run before any world is created. The order cannot be seen
// from the finished world, so the class records it and the test asks for that record.
TEST(KyPosivexWorld, OdeIsInitialisedBeforeTheWorldIsMade)
{
    ASSERT_NE(KyPosivexWorld::get(), nullptr);
    EXPECT_TRUE(KyPosivexWorld::initialisedBeforeWorld());
    EXPECT_EQ(KyPosivexWorld::get(), KyPosivexWorld::get()) << "one world for the process";
}

TEST_F(KyEasyPoseModelCase, BuildingCollectsTheBonesDepthFirstAndGivesEachPoseData)
{
    // Given before the build, with a value other than the default 25, to show that build adds data
    // only to bones that have none.
    fig->forearm->addDataItem(new KyEasyPoseData(3.0f));
    model.build(fig->figure);
    ASSERT_EQ(model.getNumRecords(), 8);
    const struct
    {
        KyBone* bone;
        int parent;
        int depth;
        int children;
    } expected[] = {
        {fig->hip, -1, 0, 2},     {fig->abdomen, 0, 1, 1},  {fig->chest, 1, 2, 1}, {fig->shoulder, 2, 3, 1},
        {fig->forearm, 3, 4, 1},  {fig->hand, 4, 5, 0},     {fig->thigh, 0, 1, 1}, {fig->shin, 6, 2, 0},
    };
    // A parent's record comes before its children's, and parent holds a record index, not a bone
    // number. The thigh shows the depth-first order: it is a direct child of the hip, yet it gets
    // index 6, after the whole arm chain from 1 to 5.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const EpBodyData& record = model.getRecord(i);
        EXPECT_EQ(record.node, expected[i].bone);
        EXPECT_EQ(record.parent, expected[i].parent);
        EXPECT_EQ(record.depth, expected[i].depth);
        EXPECT_EQ(record.childCount, expected[i].children);
        EXPECT_NE(record.body, nullptr);
        EXPECT_EQ(record.joint == nullptr, i == 0) << "the root has no joint";
        ASSERT_NE(KyEasyPoseData::find(expected[i].bone), nullptr);
    }
    EXPECT_FLOAT_EQ(KyEasyPoseData::find(fig->forearm)->getStiffness(), 3.0f) << "data it had stays";
    EXPECT_FLOAT_EQ(KyEasyPoseData::find(fig->shin)->getStiffness(), 25.0f) << "no store: the default";

    const QString file = KyTestHome::path() + QStringLiteral("/model.ksx");
    ASSERT_TRUE(KyTestHome::writeFile(file, "<a><def_stiff>40</def_stiff><dynamics_data><base_name>SHIN</base_name>"
                                            "<stiffness>7</stiffness></dynamics_data></a>"));
    ASSERT_TRUE(BoneDynamicsSet::reload(file, false));
    // The data made by the first build has to go, because a new build would keep it and the store
    // would not be asked. It is taken off the bone before it is deleted, so the bone is not left
    // with a pointer to freed memory.
    for (KyBone* bone : fig->bones()) {
        KyEasyPoseData* data = KyEasyPoseData::find(bone);
        bone->removeDataItem(data);
        delete data;
    }
    model.build(fig->figure);
    EXPECT_FLOAT_EQ(KyEasyPoseData::find(fig->shin)->getStiffness(), 7.0f) << "the store's value for its label";
    EXPECT_FLOAT_EQ(KyEasyPoseData::find(fig->hip)->getStiffness(), 40.0f);
}

// Two locked axes leave one degree of freedom, which a hinge can hold by itself. The locked angle
// need not be zero: X is locked at 0 and Z at 10. The shoulder keeps its ball joint and needs a
// three-axis motor.
TEST_F(KyEasyPoseModelCase, ABoneClampedAboutXAndZBecomesAHingeAboutYWithoutAMotor)
{
    kyClamp(fig->forearm->getXRotControl(), 0.0f, 0.0f);
    kyClamp(fig->forearm->getZRotControl(), 10.0f, 10.0f);
    kyClamp(fig->forearm->getYRotControl(), -10.0f, 140.0f);
    model.build(fig->figure);
    const EpBodyData& forearm = model.getRecord(4);
    ASSERT_EQ(forearm.node, fig->forearm);
    EXPECT_TRUE(forearm.hinge);
    EXPECT_EQ(forearm.motor, nullptr);
    ASSERT_NE(forearm.joint, nullptr);
    EXPECT_EQ(dJointGetType(forearm.joint), dJointTypeHinge);
    startDrag(fig->hand, 0);
    dVector3 axis;
    // ODE gives the axis in world coordinates, so it is read after startDrag has brought the
    // bodies in line with the bones. Its sign says nothing about which line the hinge turns about,
    // hence the absolute value.
    dJointGetHingeAxis(forearm.joint, axis);
    EXPECT_NEAR(std::fabs(axis[1]), 1.0, 1e-5) << "the hinge turns about Y";
    const EpBodyData& shoulder = model.getRecord(3);
    EXPECT_FALSE(shoulder.hinge);
    ASSERT_NE(shoulder.motor, nullptr);
    EXPECT_EQ(dJointGetType(shoulder.joint), dJointTypeBall);
    EXPECT_EQ(dJointGetAMotorMode(shoulder.motor), int(dAMotorUser));
    EXPECT_EQ(dJointGetAMotorNumAxes(shoulder.motor), 3);
}

// The range is narrowed about its middle, not about zero. For -30 to 120 the middle is 45 and the
// half range 75; 90 percent of that is 67.5, which gives -22.5 to 112.5 degrees, or -0.3927 to
// 1.9635 radians. A locked axis has no range to narrow and stays at 15 degrees.
TEST_F(KyEasyPoseModelCase, LimitsAreNinetyPercentOfTheRangeInModelRadians)
{
    const struct
    {
        bool clamped;
        float minimum, maximum;
        float lower, upper;
    } cases[] = {
        {false, 0.0f, 0.0f, -5.6548668f, 5.6548668f}, // ±360° narrowed to ±324°
        {true, -30.0f, 120.0f, -0.3926991f, 1.9634954f},
        {true, 15.0f, 15.0f, 0.2617994f, 0.2617994f},
    };
    fig->shin->getYRotControl()->setIsClamped(false);
    fig->shin->getZRotControl()->setIsClamped(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        KyFloatProperty* control = fig->shin->getXRotControl();
        control->setIsClamped(false);
        if (c.clamped)
            kyClamp(control, c.minimum, c.maximum);
        float lower[3], upper[3];
        KyEasyPoseModel::computeLimits(fig->shin, lower, upper);
        EXPECT_NEAR(lower[0], c.lower, 1e-5);
        EXPECT_NEAR(upper[0], c.upper, 1e-5);
        // One bound from each of the other two axes is checked as well: clamping X must leave the
        // unclamped Y and Z at 324 degrees.
        EXPECT_NEAR(lower[1], -5.6548668f, 1e-5);
        EXPECT_NEAR(upper[2], 5.6548668f, 1e-5);
    }
}

// Without a pin something still has to stop the whole figure from following the hand. The record
// just under the root on the drag path takes that part, so the hip must keep both its place and
// its turn while the arm gives way.
TEST_F(KyEasyPoseModelCase, WithoutPinsTheTopOfTheDragPathHoldsTheRootInPlace)
{
    model.build(fig->figure);
    startDrag(fig->hand, 0);
    EXPECT_EQ(model.getTopOfPath(), 1) << "the abdomen, the path's record under the root";
    EXPECT_FALSE(model.hasPinChain());
    const KyVec3 hipBefore = fig->hip->getWSPos();
    const KyQuat hipTurn = fig->hip->getWSRot();
    const KyVec3 handBefore = model.handlePoint(5, KyEasyPoseModel::Centre);
    const KyVec3 target = handBefore + KyVec3(-10.0f, 15.0f, 10.0f);
    for (int i = 0; i < 30; ++i)
        model.advance(target, KyEasyPoseModel::Centre, 5, 0.15f, 1, false);
    EXPECT_GT((model.handlePoint(5, KyEasyPoseModel::Centre) - handBefore).length(), 5.0f) << "the hand moved";
    EXPECT_LT((fig->hip->getWSPos() - hipBefore).length(), 1e-3f);
    const KyQuat hipAfter = fig->hip->getWSRot();
    // A quaternion and its negative stand for the same turn, so the dot product is taken without
    // its sign; 1 means that the hip did not turn.
    EXPECT_NEAR(std::fabs(hipAfter.x * hipTurn.x + hipAfter.y * hipTurn.y + hipAfter.z * hipTurn.z + hipAfter.w * hipTurn.w),
                1.0, 1e-5);
}

// Depth 0 is the path from the root to the dragged bone. Depth 1 adds the hand below the forearm
// and the thigh below the hip; depth 2 goes one generation further and reaches the shin.
TEST_F(KyEasyPoseModelCase, TheDepthAddsTheDirectChildrenOfThePath)
{
    model.build(fig->figure);
    model.options().holdDrag = false;
    const struct
    {
        KyBone* dragged;
        int depth;
        std::set<QString> active;
    } cases[] = {
        {fig->forearm, 0, {"hip", "abdomen", "chest", "lShldr", "lForeArm"}},
        {fig->forearm, 1, {"hip", "abdomen", "chest", "lShldr", "lForeArm", "lHand", "lThigh"}},
        {fig->forearm, 2, {"hip", "abdomen", "chest", "lShldr", "lForeArm", "lHand", "lThigh", "lShin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        startDrag(c.dragged, c.depth);
        EXPECT_EQ(activeBones(), c.active);
    }
    // With holdDrag the hand is left out at the same depth that brought it in above.
    model.options().holdDrag = true;
    startDrag(fig->forearm, 1);
    EXPECT_EQ(activeBones().count(QStringLiteral("lHand")), 0u) << "held: the dragged bone's children stay out";
}

// Measured on the rotation controls, which are relative to the parent: the hand is carried along
// when the forearm moves, but at depth 0 its own three angles must stay as they were.
TEST_F(KyEasyPoseModelCase, AtDepthZeroOnlyThePathMovesAndAtDepthOneItsChildrenToo)
{
    const auto turns = [](const KyBone* bone) {
        return std::vector<float>{bone->getXRotControl()->getValue(), bone->getYRotControl()->getValue(),
                                  bone->getZRotControl()->getValue()};
    };
    // Gives the largest change among the three angles, so a turn about one axis is not averaged
    // away by two that stayed still.
    const auto turned = [](const std::vector<float>& a, const std::vector<float>& b) {
        float most = 0.0f;
        for (size_t k = 0; k < a.size(); ++k)
            most = std::max(most, std::fabs(a[k] - b[k]));
        return most;
    };
    model.build(fig->figure);
    model.options().holdDrag = false;
    const struct
    {
        int depth;
        std::vector<KyBone*> still;
    } cases[] = {
        {0, {fig->hand, fig->thigh, fig->shin}},
        {1, {fig->shin}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        // Puts the figure back to zero angles before each depth. The model is not built again
        // between the rounds, so startDrag has to take up the reset pose.
        for (KyBone* bone : fig->bones())
            for (KyFloatProperty* control : {bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl()})
                control->setValue(0.0f);
        std::vector<std::vector<float>> before;
        for (KyBone* bone : fig->bones())
            before.push_back(turns(bone));
        startDrag(fig->forearm, c.depth);
        const KyVec3 target = model.handlePoint(4, KyEasyPoseModel::Centre) + KyVec3(-10.0f, 12.0f, 8.0f);
        for (int i = 0; i < 30; ++i)
            model.advance(target, KyEasyPoseModel::Centre, 5, 0.15f, 1, i > 0);
        const std::vector<KyBone*> all = fig->bones();
        for (size_t i = 0; i < all.size(); ++i) {
            const bool still = std::find(c.still.begin(), c.still.end(), all[i]) != c.still.end();
            if (still)
                EXPECT_LT(turned(turns(all[i]), before[i]), 1e-4f) << all[i]->objectName().toStdString();
        }
        // The two changes are added, because the solver is free to share the motion between
        // forearm and shoulder in any proportion.
        EXPECT_GT(turned(turns(fig->forearm), before[4]) + turned(turns(fig->shoulder), before[3]), 1.0f)
            << "the path turned";
    }
}

// A pin takes over the anchoring: there is no top of path, the pinned shoulder is anchored, and
// the search upwards from there ends at the chest, record 2. The pin is set after the build, so it
// has to be picked up when the drag starts.
TEST_F(KyEasyPoseModelCase, APinnedBoneAnchorsItsChainAndAHandleOnItsTargetHasArrived)
{
    model.build(fig->figure);
    KyEasyPoseData::find(fig->shoulder)->setPinned(true);
    startDrag(fig->hand, 0);
    EXPECT_TRUE(model.hasPinChain());
    EXPECT_EQ(model.getTopOfPath(), -1);
    EXPECT_TRUE(model.getRecord(3).anchored);
    EXPECT_EQ(model.getFirstAnchoredAncestor(), 2) << "the chest, above the pinned shoulder";
    EXPECT_NE(model.getRecord(3).pinBall, nullptr);
    EXPECT_NE(model.getRecord(3).pinFixed, nullptr);
    const KyVec3 handle = model.handlePoint(5, KyEasyPoseModel::Origin);
    const KyQuat before = fig->hand->getWSRot();
    // False means that there is nothing more to do, which covers two cases here: a handle already
    // on its target and a target that is not a number. In both the hand must keep its turn
    // exactly.
    EXPECT_FALSE(model.advance(handle, KyEasyPoseModel::Origin, 5, 0.15f, 1, false));
    EXPECT_EQ(fig->hand->getWSRot(), before) << "nothing reached the bones";
    const float nan = std::nanf("");
    EXPECT_FALSE(model.advance(KyVec3(nan, 0.0f, 0.0f), KyEasyPoseModel::Origin, 5, 0.15f, 1, false));
    EXPECT_EQ(fig->hand->getWSRot(), before);
}

TEST_F(KyEasyPoseModelCase, EachSpeedOptionPullsTheHandleToAReachableTarget)
{
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        // Set to 20 beforehand so that a change can be seen: the quick stepper has to bring it
        // down to 5, and the exact one has to leave the 20 alone.
        dWorldSetQuickStepNumIterations(KyPosivexWorld::get(), 20);
        model.build(fig->figure);
        startDrag(fig->hand, 0);
        const KyVec3 target = model.handlePoint(5, KyEasyPoseModel::Centre) + KyVec3(-12.0f, 12.0f, 6.0f);
        bool far = true;
        int events = 0;
        KyOdeStepSpy::reset();
        // The counter goes up after the call that reports arrival too, so events is the number of
        // calls to advance. With five steps in each, 12 calls must show 60 steps in the spy, all
        // of one kind.
        for (int i = 0; i < 200 && far; ++i, ++events)
            far = model.advance(target, KyEasyPoseModel::Centre, 5, 0.15f, method, i > 0);
        EXPECT_FALSE(far);
        // Option 0 takes the quick stepper, the others the exact one: five steps an event.
        EXPECT_EQ(KyOdeStepSpy::quickSteps(), method == 0 ? 5 * events : 0);
        EXPECT_EQ(KyOdeStepSpy::exactSteps(), method == 0 ? 0 : 5 * events);
        EXPECT_LT((model.handlePoint(5, KyEasyPoseModel::Centre) - target).length(), 2.0f);
        // The quick stepper takes five iterations a step; the exact one leaves its setting alone.
        EXPECT_EQ(dWorldGetQuickStepNumIterations(KyPosivexWorld::get()), method == 0 ? 5 : 20);
    }
}

TEST_F(KyEasyPoseModelCase, AfterTwoHundredDragStepsPinsHoldTheHandleArrivesAndJointsKeepTheirLimits)
{
    // Limits of a real arm: an elbow that bends one way, a shoulder that lifts within a range.
    kyClamp(fig->forearm->getXRotControl(), -5.0f, 5.0f);
    kyClamp(fig->forearm->getYRotControl(), -10.0f, 140.0f);
    kyClamp(fig->forearm->getZRotControl(), -5.0f, 5.0f);
    kyClamp(fig->shoulder->getZRotControl(), -40.0f, 90.0f);
    kyClamp(fig->hand->getXRotControl(), -30.0f, 30.0f);
    // One rotation order for all bones, so that the limits handed on per axis refer to the same
    // way of splitting a turn into angles.
    for (KyBone* bone : fig->bones())
        bone->setRotationOrder(KyRotationOrder::XYZ);
    model.build(fig->figure);
    KyEasyPoseData::find(fig->thigh)->setPinned(true);
    // Places before the drag are kept so that the script can compare each bone with where it
    // began, the pinned thigh above all.
    std::vector<KyVec3> start;
    for (KyBone* bone : fig->bones())
        start.push_back(bone->getWSPos());
    startDrag(fig->hand, 0);
    const KyVec3 target = fig->hand->getWSPos() + KyVec3(-8.0f, 9.0f, 7.0f);
    for (int i = 0; i < 200; ++i)
        model.advance(target, KyEasyPoseModel::Origin, 5, 0.15f, 1, i > 0);

    // The pose is handed over as plain world data, so the check does not lean on the model's own
    // idea of what it did. An unclamped axis is written as null, which keeps it apart from a real
    // range.
    QJsonArray bones;
    const std::vector<KyBone*> all = fig->bones();
    for (size_t i = 0; i < all.size(); ++i) {
        KyBone* bone = all[i];
        QJsonArray limits;
        for (KyFloatProperty* control : {bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl()}) {
            float lo = 0.0f, hi = 0.0f;
            control->getMinMax(lo, hi);
            limits.append(control->isClamped() ? QJsonValue(QJsonArray{lo, hi}) : QJsonValue());
        }
        const KyVec3 pos = bone->getWSPos();
        const KyQuat rot = bone->getWSRot();
        // Using i for both the bone and the record works because both run depth first from the
        // hip.
        const int parent = model.getRecord(int(i)).parent;
        bones.append(QJsonObject{{"name", bone->objectName()},
                                 {"parent", parent},
                                 {"pos", QJsonArray{pos.x, pos.y, pos.z}},
                                 {"start", QJsonArray{start[i].x, start[i].y, start[i].z}},
                                 {"rot", QJsonArray{rot.x, rot.y, rot.z, rot.w}},
                                 {"pinned", KyEasyPoseData::find(bone)->isPinned()},
                                 {"limits", limits}});
    }
    const QString in = KyTestHome::path() + QStringLiteral("/pose.json");
    ASSERT_TRUE(KyTestHome::writeFile(in, QJsonDocument(QJsonObject{{"bones", bones},
                                                                     {"handle", 5},
                                                                     {"target", QJsonArray{target.x, target.y, target.z}}})
                                              .toJson()));
    QProcess python;
    // Runs in a process of its own with a time limit of 60 seconds; a Python that cannot be
    // started fails the ASSERT below.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/posivex/kyposeinvariants.py"), in});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardOutput().toStdString()
                                    << python.readAllStandardError().toStdString();
    // An exit code of 0 alone could come from a script that looked at nothing, so its count of
    // bones is required too. The streams in the message above are read only when that check fails,
    // so the text is still there.
    EXPECT_TRUE(python.readAllStandardError().contains("checked 8 bones"));
    EXPECT_GT((fig->hand->getWSPos() - start[5]).length(), 5.0f) << "the hand moved";
}

// A body of the world that stopped being finite (here put there by hand, the way a step that blew
// up leaves it) ends the physics: the model is torn down with a warning, nothing reaches the bones,
// and the next build drags the figure from where it is.
TEST_F(KyEasyPoseModelCase, AWorldThatIsNotFiniteIsTornDownAndTheFigureKeepsItsPose)
{
    model.build(fig->figure);
    startDrag(fig->hand, 0);
    // The body to spoil has to be one that takes part in the drag, hence the checks on its index
    // and on its active flag.
    const int forearm = model.findRecord(fig->forearm);
    ASSERT_GE(forearm, 0);
    ASSERT_TRUE(model.getRecord(forearm).active);
    const std::vector<KyPose> before = kyPoses(*fig);
    const KyVec3 target = model.handlePoint(5, KyEasyPoseModel::Centre) + KyVec3(-10.0f, 12.0f, 0.0f);
    dBodySetPosition(model.getRecord(forearm).body, std::nan(""), 0.0, 0.0);
    // Made after the build and the start of the drag, so what it holds comes from the one call to
    // advance below.
    KyMessageCatcher catcher;
    EXPECT_FALSE(model.advance(target, KyEasyPoseModel::Centre, 5, 0.15f, 1, false));
    EXPECT_TRUE(kyTornDown(catcher));
    EXPECT_TRUE(kyOdeReports(catcher).isEmpty()) << "nothing of it reached ODE";
    // No records and no figure are how a caller can tell a teardown from an arrival, since advance
    // returns false for both.
    EXPECT_EQ(model.getNumRecords(), 0);
    EXPECT_EQ(model.getFigure(), nullptr);
    EXPECT_EQ(kyPoses(*fig), before);
    // The drag goes on after a new build.
    model.build(fig->figure);
    startDrag(fig->hand, 0);
    for (int i = 0; i < 10; ++i)
        model.advance(target, KyEasyPoseModel::Centre, 5, 0.15f, 1, i > 0);
    EXPECT_GT((fig->hand->getWSPos() - before[5].origin).length(), 1.0f);
}

// NaN, zero, negative and infinite sizes are refused outright and leave each turn exactly as it
// was. A size that is finite but far too long is not refused; it is cut to the longest step
// allowed.
TEST_F(KyEasyPoseModelCase, AStepSizeOutOfBoundsNeverReachesTheWorld)
{
    model.build(fig->figure);
    startDrag(fig->hand, 0);
    std::vector<KyQuat> before;
    for (KyBone* bone : fig->bones())
        before.push_back(bone->getWSRot());
    // The target lies 50 units away, so a step that was wrongly accepted would show in the turns.
    const KyVec3 target = model.handlePoint(5, KyEasyPoseModel::Centre) + KyVec3(-40.0f, 30.0f, 0.0f);
    for (float size : {std::nanf(""), 0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(model.advance(target, KyEasyPoseModel::Centre, 5, size, 1, false));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(fig->bones()[i]->getWSRot(), before[i]);
    }
    // A finite but absurd one steps as the longest step does, and every bone stays finite.
    model.advance(target, KyEasyPoseModel::Centre, 5, 1e30f, 1, false);
    for (KyBone* bone : fig->bones()) {
        const KyQuat q = bone->getWSRot();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        const KyVec3 p = bone->getWSPos();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

// A bone whose shape has no geometry has an empty box: its body's sphere takes the size 1, so its
// inertia is that of a unit box, and the figure is dragged as any other.
TEST_F(KyEasyPoseModelCase, ABoneWithoutGeometryGetsTheFallbackSizeAndTheFigureIsDragged)
{
    fig->forearm->getObject()->addShape(new KyPolyShape);
    ASSERT_TRUE(fig->forearm->getLocalBoundingBox().isEmpty());
    KyMessageCatcher catcher;
    model.build(fig->figure);
    const int forearm = model.findRecord(fig->forearm);
    ASSERT_GE(forearm, 0);
    dMass mass;
    // For a solid sphere the inertia is 2/5 of mass times radius squared, so mass 1 and radius 1
    // give 0.4. Indices 0, 5 and 10 are the diagonal, as ODE stores the matrix in rows of four.
    dBodyGetMass(model.getRecord(forearm).body, &mass);
    EXPECT_DOUBLE_EQ(mass.mass, 1.0);
    for (int k : {0, 5, 10})
        EXPECT_NEAR(mass.I[k], 0.4, 1e-9) << "a sphere of size 1 and mass 1";
    // The centre handle depends on the bone's box, so an empty box must still yield a point that
    // can be dragged.
    const KyVec3 handle = model.handlePoint(forearm, KyEasyPoseModel::Centre);
    EXPECT_TRUE(std::isfinite(handle.x) && std::isfinite(handle.y) && std::isfinite(handle.z));
    const KyVec3 start = fig->hand->getWSPos();
    startDrag(fig->hand, 0);
    const KyVec3 target = model.handlePoint(5, KyEasyPoseModel::Centre) + KyVec3(-12.0f, 12.0f, 6.0f);
    for (int i = 0; i < 50; ++i)
        model.advance(target, KyEasyPoseModel::Centre, 5, 0.15f, 1, i > 0);
    EXPECT_TRUE(kyAllFinite(*fig));
    EXPECT_GT((fig->hand->getWSPos() - start).length(), 5.0f);
    EXPECT_EQ(model.getNumRecords(), 8);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
}

// Whatever the figure, its data and the tool's settings, nothing reaches ODE that it would end the
// process on: values that are no numbers take their defaults, and a figure whose own pose is not
// finite is refused with a warning before ODE sees any of it.
TEST_F(KyEasyPoseModelCase, BadValuesOfTheFigureAndTheSettingsNeverReachOde)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // Each case spoils a figure that has already been built once, because the pose data it changes
    // is made by that build. The last field tells the two outcomes apart: bad settings are
    // replaced and the drag works, while a bad pose stops the build.
    const struct
    {
        const char* name;
        std::function<void(KyPosivexTestFigure&, KyEasyPoseModel::Options&)> spoil;
        bool refused;
    } cases[] = {
        {"masses that are no masses", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options&) {
             const float masses[] = {nan, inf, 0.0f, -1.0f, -inf, nan, 0.0f, inf};
             for (size_t i = 0; i < f.bones().size(); ++i)
                 KyEasyPoseData::find(f.bones()[i])->setMass(masses[i]);
         }, false},
        {"strengths that are no strengths", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options&) {
             // The forearm gets a negative strength, the shoulder an infinite one and the other
             // six bones NaN.
             for (KyBone* bone : f.bones())
                 KyEasyPoseData::find(bone)->setStiffness(bone == f.forearm ? -5.0f : bone == f.shoulder ? inf : nan);
         }, false},
        {"error reduction and force mixing", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options& o) {
             // The thigh is pinned so that the joints of a pin are made under these settings as
             // well.
             o.erp = nan;
             o.cfm = -inf;
             KyEasyPoseData::find(f.thigh)->setPinned(true);
         }, false},
        {"out of range error reduction", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options& o) {
             o.erp = 7.0f;
             o.cfm = inf;
             KyEasyPoseData::find(f.thigh)->setPinned(true);
         }, false},
        {"limits that are no numbers", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options&) {
             // The forearm gets a range with one bad end and one without any finite end. The
             // shoulder is locked about Y and Z, the two locked axes that turn a joint into a
             // hinge, this time with X left free.
             kyClamp(f.forearm->getXRotControl(), nan, 20.0f);
             kyClamp(f.forearm->getZRotControl(), -inf, inf);
             kyClamp(f.shoulder->getYRotControl(), 10.0f, 10.0f);
             kyClamp(f.shoulder->getZRotControl(), 10.0f, 10.0f);
         }, false},
        {"a turn that is no number", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options&) {
             f.forearm->getYRotControl()->setValue(nan);
         }, true},
        {"an origin out of reach", [&](KyPosivexTestFigure& f, KyEasyPoseModel::Options&) {
             f.hand->setOrigin(KyVec3(inf, 0.0f, 0.0f));
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fig = std::make_unique<KyPosivexTestFigure>();
        kyScene->setPrimarySelection(fig->hand);
        model.build(fig->figure);
        KyEasyPoseModel::Options saved = model.options();
        KyMessageCatcher catcher;
        c.spoil(*fig, model.options());
        // Taken after the spoiling, because a refused figure must keep the pose it was given, NaN
        // or infinity included.
        const std::vector<KyPose> spoiled = kyPoses(*fig);
        model.build(fig->figure);
        // A refused build leaves no records, and there is nothing to activate. The steps of
        // startDrag are repeated here without its ASSERT.
        if (model.getNumRecords() > 0) {
            model.options().lastPressed = fig->hand;
            model.activate(fig->hand, 2);
            model.resync();
            model.attachAll();
        }
        const KyVec3 target = fig->hand->getWSPos() + KyVec3(-30.0f, 25.0f, 10.0f);
        // Origin and centre handles alternate in threes and the steppers in twos, so both steppers
        // meet both handles: event 0 is quick with the origin, event 3 exact with the origin. A
        // teardown ends the loop at once.
        for (int i = 0; i < 40 && model.getNumRecords() > 0; ++i)
            model.advance(target, i % 3 == 0 ? KyEasyPoseModel::Origin : KyEasyPoseModel::Centre, 5, 0.15f, i % 2, i > 0);
        EXPECT_TRUE(kyOdeReports(catcher).isEmpty()) << kyOdeReports(catcher).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(kyTornDown(catcher), c.refused) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        if (c.refused) {
            EXPECT_EQ(model.getNumRecords(), 0);
            EXPECT_EQ(kyPoses(*fig), spoiled) << "a refused figure is left as it was";
        } else {
            EXPECT_TRUE(kyAllFinite(*fig));
            EXPECT_GT((fig->hand->getWSPos() - spoiled[5].origin).length(), 1.0f) << "the figure was dragged";
        }
        // The options belong to the model and outlive a build, so a NaN left in them would spoil
        // the next case too.
        model.options() = saved;
        // Lets go of the figure before the next round replaces and deletes it.
        model.tearDown(KyEasyPoseModel::Everything);
    }
}

// A huge pull on light bodies with strong motors blows the world up, inside ODE's own stepper
// (which reports it) or in a state that stops being finite: the program goes on, the log says so,
// the bones keep their last finite pose, and a new build drags the figure again.
TEST_F(KyEasyPoseModelCase, AWorldThatBlowsUpIsTornDownWithAWarningAndTheProgramGoesOn)
{
    // 0 takes the quick stepper and 1 the exact one; each has its own way of failing, and both
    // must end in the same teardown.
    for (int speed : {0, 1}) {
        SCOPED_TRACE(speed);
        model.build(fig->figure);
        for (KyBone* bone : fig->bones()) {
            // Almost no mass against an enormous strength, together with a pull 1800 units long
            // and a step of 1 in place of the usual 0.15, makes the motion diverge within the 20
            // events allowed.
            KyEasyPoseData::find(bone)->setMass(1e-30f);
            KyEasyPoseData::find(bone)->setStiffness(1e30f);
        }
        startDrag(fig->hand, 3);
        const dWorldID world = KyPosivexWorld::get();
        KyMessageCatcher catcher;
        const KyVec3 target = model.handlePoint(5, KyEasyPoseModel::Centre) + KyVec3(-1200.0f, 1200.0f, 600.0f);
        // Refreshed only after events that the model survived, so at the end it holds the pose
        // from just before the failing event. That event must not have written anything to the
        // bones.
        std::vector<KyPose> last = kyPoses(*fig);
        for (int i = 0; i < 20 && model.getNumRecords() > 0; ++i) {
            model.advance(target, KyEasyPoseModel::Centre, 5, 1.0f, speed, i > 0);
            if (model.getNumRecords() > 0)
                last = kyPoses(*fig);
        }
        ASSERT_EQ(model.getNumRecords(), 0) << "the world blew up";
        EXPECT_TRUE(kyTornDown(catcher)) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(kyAllFinite(*fig));
        EXPECT_EQ(kyPoses(*fig), last) << "the last finite pose";
        // ODE's own report comes with a new world; a state refused before ODE saw it keeps the old.
        EXPECT_EQ(KyPosivexWorld::get() != world, !kyOdeReports(catcher).isEmpty());

        // The extreme values sit on the bones and survive the teardown, and a new build keeps data
        // it finds. Without this reset the next drag would blow up as well.
        for (KyBone* bone : fig->bones()) {
            KyEasyPoseData::find(bone)->setMass(1.0f);
            KyEasyPoseData::find(bone)->setStiffness(25.0f);
        }
        model.build(fig->figure);
        startDrag(fig->hand, 0);
        const KyVec3 from = fig->hand->getWSPos();
        const KyVec3 near = model.handlePoint(5, KyEasyPoseModel::Centre) + KyVec3(-12.0f, 12.0f, 6.0f);
        for (int i = 0; i < 30; ++i)
            model.advance(near, KyEasyPoseModel::Centre, 5, 0.15f, 1, i > 0);
        EXPECT_GT((fig->hand->getWSPos() - from).length(), 5.0f) << "dragged again";
    }
}

// ODE's handlers: a message goes to the log, and a failure that ODE would end the process on is
// logged and thrown instead.
TEST(KyPosivexWorld, OdesReportsReachTheLogAndItsFailuresAreThrown)
{
    ASSERT_NE(KyPosivexWorld::get(), nullptr);
    KyMessageCatcher catcher;
    // The text is formatted by ODE's handler in the manner of printf, so the 7 has to appear in
    // the logged line.
    dMessage(3, "LCP gave up after %d tries", 7);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("ODE message 3: LCP gave up after 7 tries")))
        << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    const dBodyID body = dBodyCreate(KyPosivexWorld::get());
    // A quaternion of length zero cannot be brought to length one, which makes ODE fail inside its
    // own normalising routine. That is an easy way to reach the failure handler without a
    // simulation.
    const dQuaternion none = {0.0, 0.0, 0.0, 0.0};
    bool thrown = false;
    try {
        dBodySetQuaternion(body, none);
    } catch (const KyOdeFault& fault) {
        thrown = true;
        EXPECT_TRUE(fault.isInWorld());
        EXPECT_NE(std::string(fault.what()).find("Normalize4"), std::string::npos) << fault.what();
    }
    EXPECT_TRUE(thrown);
    // Two reports by now: the message from above and the failure, which is logged before it is
    // thrown.
    ASSERT_EQ(kyOdeReports(catcher).size(), 2);
    EXPECT_TRUE(kyOdeReports(catcher).last().startsWith(QStringLiteral("ODE internal error 1: ")));
    // The world ODE failed in is left; the next is new and steps.
    const dWorldID failed = KyPosivexWorld::get();
    KyPosivexWorld::replace();
    EXPECT_NE(KyPosivexWorld::get(), failed);
    const dBodyID next = dBodyCreate(KyPosivexWorld::get());
    dBodyAddForce(next, 1.0, 0.0, 0.0);
    // With ODE's default mass of 1, a force of 1 over a step of 0.5 gives a speed of 0.5 and a
    // shift of about 0.25 along X. The return value 1 is ODE's sign that the step was done.
    EXPECT_EQ(dWorldStep(KyPosivexWorld::get(), 0.5), 1);
    EXPECT_GT(dBodyGetPosition(next)[0], 0.0);
    // The world is shared by the whole process, so the body must not stay behind in it for later
    // tests.
    dBodyDestroy(next);
}
