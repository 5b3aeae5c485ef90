// Poses of a layer: which nodes and properties they hold, capturing and applying them, finding
// and replacing a node's data by name, and the conversion of data stored as local transforms.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypuppeteerscene.h"

#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"
#include "kypuppetnodes.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace KyPuppeteerScene;

namespace {

// Checks puppeteer poses on nodes of a live scene, from choosing the nodes and properties a pose
// covers to writing its values back to the controls. A pose holds one data entry per puppet node,
// bones first and the skeleton last, and the tests address entries by that index. The last
// constructor argument is true where a test relies on values captured from the node; elsewhere
// entries are filled through setNodeData or just counted and looked up. Applying a pose walks the
// node's present puppet nodes, so a hierarchy that has grown since the pose was built no longer
// matches its entries.
QStringList kyNames(const QList<KyNode*>& nodes)
{
    QStringList names;
    for (const KyNode* node : nodes)
        names << node->getName();
    return names;
}

} // namespace

// Starts the application core and adds no nodes: each test builds the figures and props it needs.
class KyPuppeteerPoseCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

TEST_F(KyPuppeteerPoseCase, PuppetNodesAreBonesWithoutFollowBoneThenTheSkeleton)
{
    addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
    KySkeleton* coat = addFigure(QStringLiteral("Coat"), {QStringLiteral("hip"), QStringLiteral("sleeve")});
    coat->setFollowTarget(qobject_cast<KySkeleton*>(kyScene->findNode(QStringLiteral("Bob"))));
    // Setting the follow target links bones of the same name, so Coat's hip follows Bob's while
    // sleeve has no partner. Without this check, a missing link would show up below as a wrong
    // node list with no hint of the cause.
    ASSERT_NE(coat->findBone(QStringLiteral("hip"))->getFollowBone(), nullptr);
    KyNode* prop = addProp(QStringLiteral("Ball"));

    // One list serves all three calls, and each expectation holds just the latest names, so
    // kyPuppetNodes must empty the list before filling it.
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, kyScene->findNode(QStringLiteral("Bob")));
    EXPECT_EQ(kyNames(nodes), (QStringList{QStringLiteral("hip"), QStringLiteral("chest"), QStringLiteral("Bob")}));
    kyPuppetNodes(nodes, coat);
    EXPECT_EQ(kyNames(nodes), (QStringList{QStringLiteral("sleeve"), QStringLiteral("Coat")}));
    kyPuppetNodes(nodes, prop);
    EXPECT_EQ(kyNames(nodes), QStringList{QStringLiteral("Ball")});

    KyPuppeteerPose propPose(0.0f, 0.0f, prop, true);
    EXPECT_EQ(propPose.getNumNodeData(), 1);
    // Coat has three nodes but two entries, sleeve and Coat, because the following hip is left out
    // of the pose as well.
    KyPuppeteerPose coatPose(0.0f, 0.0f, coat, false);
    EXPECT_EQ(coatPose.getNumNodeData(), 2);
}

TEST_F(KyPuppeteerPoseCase, PuppetPropertiesAreMorphChannelsThenTheNodesOwnAnimatableFloats)
{
    KyMorph* smile = nullptr;
    KyFloatProperty* bend = nullptr;
    KyNode* prop = addProp(QStringLiteral("Ball"), &smile, &bend);
    struct Extra {
        const char* name;
        const char* label;
        bool hidden;
        bool animates;
    };
    // Twist is the accepted case, and each of the others departs from it in one respect: a label
    // containing "scale", being hidden, or not being animatable. Squash has the word in its label
    // but not in its name, so the filter has to read the label.
    const Extra extras[] = {
        {"Twist", "Twist", false, true},
        {"Squash", "Squash SCALE", false, true}, // "scale" in another case
        {"Secret", "Secret", true, true},
        {"Still", "Still", false, false},
    };
    // The order matters, as lists are compared element by element: the morph's channel first, then
    // the node's own properties in the order they were added.
    QList<KyFloatProperty*> expected{smile->getValueChannel(), bend};
    for (const Extra& extra : extras) {
        auto* property = new KyFloatProperty(QString::fromLatin1(extra.name), extra.animates, true, 0.0f);
        property->setLabel(QString::fromLatin1(extra.label));
        property->setHidden(extra.hidden);
        prop->addProperty(property);
        if (QLatin1String(extra.name) == QLatin1String("Twist"))
            expected << property;
    }
    QList<KyFloatProperty*> properties;
    kyPuppetProperties(properties, prop);
    EXPECT_EQ(properties, expected);
    // The comparison above already rules these out; naming them states the rule that transform
    // controls are not puppet properties. A pose keeps position, rotation and scale in fields of
    // their own.
    for (KyFloatProperty* transform : {prop->getXRotControl(), prop->getXPosControl(), prop->getScaleControl()})
        EXPECT_FALSE(properties.contains(transform));
}

TEST_F(KyPuppeteerPoseCase, ACapturedPoseAppliedBringsTheControlsBack)
{
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
    KyBone* chest = bob->findBone(QStringLiteral("chest"));
    chest->setRotationOrder(KyRotationOrder::ZXY);
    chest->getXRotControl()->setValue(20.0f);
    chest->getYRotControl()->setValue(-35.0f);
    chest->getZRotControl()->setValue(50.0f);
    bob->getXPosControl()->setValue(1.5f);
    bob->getYScaleControl()->setValue(2.0f);
    bob->getScaleControl()->setValue(0.5f);
    KyPuppeteerPose pose(0.0f, 0.0f, bob, true);

    // Overwrites the controls with 7, a value none of them was captured with, so whatever is read
    // after applying must have come from the pose.
    for (KyNode* node : {static_cast<KyNode*>(chest), static_cast<KyNode*>(bob)}) {
        for (KyFloatProperty* control : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl(),
                                         node->getXPosControl(), node->getYScaleControl(), node->getScaleControl()})
            control->setValue(7.0f);
    }
    pose.applyToNode();
    // Rotations pass through a quaternion on the way in and out, hence the tolerance; position and
    // scale are expected back to float precision.
    EXPECT_NEAR(chest->getXRotControl()->getValue(), 20.0f, 1e-3);
    EXPECT_NEAR(chest->getYRotControl()->getValue(), -35.0f, 1e-3);
    EXPECT_NEAR(chest->getZRotControl()->getValue(), 50.0f, 1e-3);
    EXPECT_FLOAT_EQ(bob->getXPosControl()->getValue(), 1.5f);
    EXPECT_FLOAT_EQ(bob->getYScaleControl()->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(bob->getScaleControl()->getValue(), 0.5f);
    // Never set before the capture, yet it must go from 7 back to 0: default values are captured
    // and applied too.
    EXPECT_NEAR(bob->getXRotControl()->getValue(), 0.0f, 1e-4);
}

TEST_F(KyPuppeteerPoseCase, RotationsGoThroughTheNodesRotationOrder)
{
    // Angles whose rotation differs from order to order: a pose that ignored the node's order would
    // store and give back another rotation than the controls show.
    const KyVec3 degrees(20.0f, -35.0f, 50.0f);
    // The controls hold degrees while the quaternion is built from radians, so 20 becomes about
    // 0.349, -35 about -0.611 and 50 about 0.873.
    const KyVec3 radians(float(degrees.x * 0.017453292519943295), float(degrees.y * 0.017453292519943295),
                         float(degrees.z * 0.017453292519943295));
    // The same angles in an order neither round uses, standing for the result of a pose that
    // ignored the node's order.
    const KyQuat wrong(KyRotationOrder::XYZ, radians);
    // A quaternion and its negative describe the same rotation, so b is flipped when the dot
    // product is negative. For b = -a the product is -1, the sign becomes -1 and all four
    // differences are 0.
    const auto near = [](const KyQuat& a, const KyQuat& b) {
        const double sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0 ? -1.0 : 1.0;
        return std::fabs(a.x - sign * b.x) < 1e-6 && std::fabs(a.y - sign * b.y) < 1e-6
            && std::fabs(a.z - sign * b.z) < 1e-6 && std::fabs(a.w - sign * b.w) < 1e-6;
    };
    // Two orders, so that code with either one fixed would fail in the other round.
    for (KyRotationOrder order : {KyRotationOrder::ZXY, KyRotationOrder::YZX}) {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        prop->setRotationOrder(order);
        const KyQuat expected(order, radians);
        ASSERT_FALSE(near(expected, wrong)) << "the angles tell the orders apart";

        prop->getXRotControl()->setValue(degrees.x);
        prop->getYRotControl()->setValue(degrees.y);
        prop->getZRotControl()->setValue(degrees.z);
        // Capturing is checked on its own against an independently built quaternion. A round trip
        // alone would also succeed if capturing and applying used the same wrong order.
        KyPuppeteerPose captured(0.0f, 0.0f, prop, true);
        EXPECT_TRUE(near(captured.getNodeData(0)->getRot(), expected)) << "captured in the node's order";

        KyPuppeteerPose stored(0.0f, 0.0f, prop, false);
        // The name must be the node's, since setNodeData ignores names the pose does not hold.
        stored.setNodeData(QStringLiteral("Ball"), KyVec3(0, 0, 0), KyVec3(1, 1, 1), 1.0, expected);
        // Zeroed so that the angles read below come from the stored rotation and not from the
        // values set for the capture.
        for (KyFloatProperty* control : {prop->getXRotControl(), prop->getYRotControl(), prop->getZRotControl()})
            control->setValue(0.0f);
        stored.applyToNode();
        EXPECT_NEAR(prop->getXRotControl()->getValue(), degrees.x, 1e-3) << "Euler angles of the node's order";
        EXPECT_NEAR(prop->getYRotControl()->getValue(), degrees.y, 1e-3);
        EXPECT_NEAR(prop->getZRotControl()->getValue(), degrees.z, 1e-3);
        // The next round adds another "Ball", so this one leaves the scene first to keep the name
        // unique.
        kyScene->removeNode(prop);
    }
}

TEST_F(KyPuppeteerPoseCase, FindNodeDataFallsBackToTheSkeletonOnlyAtTopLevel)
{
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
    KyPuppeteerPose pose(0.0f, 0.0f, bob, false);
    // The entries are hip at 0, chest at 1 and the skeleton Bob at 2.
    EXPECT_EQ(pose.findNodeData(QStringLiteral("chest")), pose.getNodeData(1));
    // The second argument marks the top level. An unknown name then yields the skeleton's entry;
    // with false, or with the argument omitted, it yields null.
    EXPECT_EQ(pose.findNodeData(QStringLiteral("tail"), true), pose.getNodeData(2));
    EXPECT_EQ(pose.findNodeData(QStringLiteral("tail"), false), nullptr);
    EXPECT_EQ(pose.findNodeData(QStringLiteral("tail")), nullptr);
    // A pose built without a node has no skeleton entry to fall back to, so even a top-level
    // search gives null.
    KyPuppeteerPose loose;
    EXPECT_EQ(loose.findNodeData(QStringLiteral("chest"), true), nullptr);
}

TEST_F(KyPuppeteerPoseCase, SetNodeDataReplacesByNameAndIgnoresUnknownNames)
{
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
    KyPuppeteerPose pose(0.0f, 0.0f, bob, false);
    // Keeps the entries' addresses, so that the checks can tell an untouched entry from one
    // replaced by another object with equal values.
    QList<KyPuppeteerNodeData*> before;
    for (int i = 0; i < pose.getNumNodeData(); ++i)
        before << pose.getNodeData(i);

    pose.setNodeData(QStringLiteral("tail"), KyVec3(1, 2, 3), KyVec3(2, 2, 2), 3.0, KyQuat(0, 0, 1, 0));
    for (int i = 0; i < pose.getNumNodeData(); ++i)
        EXPECT_EQ(pose.getNodeData(i), before.at(i));

    // A known name changes its entry in place in the order: hip stays at index 0, the count stays
    // 3 and chest is still the same object. The old hip pointer is not used again.
    pose.setNodeData(QStringLiteral("hip"), KyVec3(1, 2, 3), KyVec3(2, 2, 2), 3.0, KyQuat(0, 0, 1, 0));
    ASSERT_EQ(pose.getNumNodeData(), 3);
    EXPECT_EQ(pose.getNodeData(0)->getPos(), KyVec3(1, 2, 3));
    EXPECT_EQ(pose.getNodeData(0)->getGeneralScale(), 3.0);
    EXPECT_EQ(pose.getNodeData(1), before.at(1));
}

TEST_F(KyPuppeteerPoseCase, AddPropValByTheNodesNameSetsEveryPropertyItOwns)
{
    KyMorph* smile = nullptr;
    KyFloatProperty* bend = nullptr;
    KyNode* prop = addProp(QStringLiteral("Ball"), &smile, &bend);
    struct Case {
        QString name;
        bool setsMorph;
        bool setsBend;
    };
    // The node's name sets bend, which the node owns, but not the smile channel, which belongs to
    // the morph and is reached by the morph's name. A name matching nothing sets nothing.
    const Case cases[] = {
        {QStringLiteral("Ball"), false, true},
        {QStringLiteral("Smile"), true, false},
        {QStringLiteral("Bend"), false, true},
        {QStringLiteral("Nothing"), false, false},
    };
    for (const Case& c : cases) {
        KyPuppeteerNodeData data;
        data.addPropVal(prop, c.name, 0.25);
        EXPECT_EQ(data.getPropertyValues().contains(smile->getValueChannel()), c.setsMorph) << c.name.toStdString();
        // The fallback of -1 tells a missing entry from a stored one. 0.25 is exact in binary, so
        // comparing for equality is sound.
        EXPECT_EQ(data.getPropertyValues().value(bend, -1.0), c.setsBend ? 0.25 : -1.0) << c.name.toStdString();
    }
}

TEST_F(KyPuppeteerPoseCase, AddPoseConvertsLegacyDataUnlessToldNot)
{
    KyNode* prop = addProp(QStringLiteral("Ball"));
    for (bool convert : {true, false}) {
        // The converting round leaves the control at 4, which would spoil the second round's
        // expected 0.
        prop->getXPosControl()->setValue(0.0f);
        KyPuppeteerLayer layer;
        layer.setNode(prop);
        KyPuppeteerPose* pose = layer.newPose(5, 6);
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->getX(), 5.0f);
        EXPECT_EQ(layer.getNumPoses(), 0) << "a new pose is not added";
        pose->setNodeData(QStringLiteral("Ball"), KyVec3(4, 0, 0), KyVec3(1, 1, 1), 1.0, KyQuat());
        // The converting branch omits the second argument, which also fixes that conversion is the
        // default.
        if (convert)
            layer.addPose(pose);
        else
            layer.addPose(pose, false);
        EXPECT_EQ(layer.getNumPoses(), 1);
        // Conversion is observed through the node: its X position becomes the stored 4 when the
        // pose is converted and stays 0 when it is not.
        EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), convert ? 4.0f : 0.0f) << convert;
    }
}

TEST_F(KyPuppeteerPoseCase, AShortNodeDataVectorWarnsAndTheNodeIsSkipped)
{
    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip")});
    KyPuppeteerPose pose(0.0f, 0.0f, bob, true);
    // Added after the pose was built with entries for hip and Bob. The puppet nodes are now hip,
    // chest and Bob, three nodes for two entries.
    auto* chest = new KyBone;
    chest->setObjectName(QStringLiteral("chest"));
    bob->findBone(QStringLiteral("hip"))->addNodeChild(chest);
    kyScene->addNode(chest);
    // The skeleton now stands at index 2, beyond the two data the pose holds.
    bob->getXRotControl()->setValue(30.0f);
    // Must exist before the pose is applied in order to catch the warning raised during that call.
    KyMessageCatcher catcher;
    pose.applyToNode();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyTArray::operator[]")));
    // The angle was set to 30 after the capture, so finding it unchanged shows that the node
    // without an entry was passed over rather than given some other value.
    EXPECT_FLOAT_EQ(bob->getXRotControl()->getValue(), 30.0f);
}
