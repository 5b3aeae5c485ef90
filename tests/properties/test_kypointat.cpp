// Point-at and fit-to controllers: a node aimed at another with a strength, the component
// controllers they put into the node's chains, refused targets, the point-at controller's file
// sections, and the fit-to controller groups of a bone.
#include "kydrivertest.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "base/kyerrorcodes.h"
#include "base/kytclassfactory.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyskeleton.h"
#include "fileio/kyoutfile.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyfittocontroller.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypointatcontroller.h"

#include <QtCore/QJsonArray>

#include <memory>

using KyPointAt = KyFloatPropertyCase;
using KyFitTo = KyFloatPropertyCase;

namespace {

// Nodes have no factory of their own yet; the point-at controller's references need one.
const KyTClassFactory<KyNode> kyPointAtNodeFactory(816);

// The values go into the keys beneath the controllers, so getRawValue() still finds them while an
// aim is in place.
void kyPointAtSetRotation(KyNode& node, float x, float y, float z)
{
    node.getXRotControl()->setValue(0, x);
    node.getYRotControl()->setValue(0, y);
    node.getZRotControl()->setValue(0, z);
}

// Moving a target through these controls is also what sets off the signals of a controller aimed
// at it.
void kyPointAtSetPosition(KyNode& node, float x, float y, float z)
{
    node.getXPosControl()->setValue(0, x);
    node.getYPosControl()->setValue(0, y);
    node.getZPosControl()->setValue(0, z);
}

// The direction of the node's axis, origin to end point, in world space.
KyVec3 kyPointAtWorldAxis(const KyNode& node)
{
    // The axis is a direction, not a point. Subtracting the image of the zero vector removes
    // whatever offset the transform adds and leaves the turned axis.
    const KyMatrix3 m = node.getWSTransform(0);
    return m * (node.getEndPoint() - node.getOrigin()) - m * KyVec3();
}

// The component controllers of a node's rotation chains, X then Y then Z, each from the end.
QList<KyComponentController*> kyPointAtComponents(const KyNode& node)
{
    QList<KyComponentController*> found;
    for (KyFloatProperty* prop : {node.getXRotControl(), node.getYRotControl(), node.getZRotControl()}) {
        for (int i = 0; i < prop->getNumControllers(); ++i) {
            // The cast skips other kinds of controllers in the chain, such as the
            // KyTestAddController that a test inserts beforehand.
            if (auto* c = qobject_cast<KyComponentController*>(prop->getController(i)))
                found.append(c);
        }
    }
    return found;
}

// Goes from the node to its controller by way of the first component found. The result is null
// when no aim is in place or when the component belongs to another kind of controller.
KyPointAtController* kyPointAtControllerOf(const KyNode& node)
{
    const QList<KyComponentController*> components = kyPointAtComponents(node);
    return components.isEmpty() ? nullptr : qobject_cast<KyPointAtController*>(components[0]->getMultiController());
}

} // namespace

// At strength 0 the aim has to give back the keyed angles in the six rotation orders, with and
// without a parent, which makes 2 * 6 = 12 rounds. The values still pass through the point-at
// controller, so they are compared with a tolerance of 1e-4.
TEST_F(KyPointAt, StrengthZeroKeepsTheKeyedRotation)
{
    KyNode target;
    kyPointAtSetPosition(target, 5, 3, -2);
    for (bool withParent : {false, true}) {
        for (int order = 0; order < 6; ++order) {
            SCOPED_TRACE(withParent ? "under a turned and moved parent" : "a root node");
            KyNode parent;
            kyPointAtSetRotation(parent, 40, 10, -25);
            kyPointAtSetPosition(parent, 1, 2, 3);
            parent.setOrigin(KyVec3(0.5f, 0, 0));
            KyNode node;
            if (withParent)
                ASSERT_EQ(parent.addNodeChild(&node), 0u);
            node.setRotationOrder(KyRotationOrder(order));
            kyPointAtSetRotation(node, 30, -20, 15);
            // Set before the node, so that the strength is already 0 when the components go into
            // the chains.
            node.getPointAtControl()->setValue(0.0f);
            node.getPointAtControl()->setNode(&target);
            // Without this check the comparisons below would also pass if no components had been
            // made, since the properties would then simply return their keys.
            ASSERT_EQ(kyPointAtComponents(node).size(), 3) << order;
            EXPECT_NEAR(node.getXRotControl()->getValue(0), 30.0, 1e-4) << order;
            EXPECT_NEAR(node.getYRotControl()->getValue(0), -20.0, 1e-4) << order;
            EXPECT_NEAR(node.getZRotControl()->getValue(0), 15.0, 1e-4) << order;
            // The keys stay the node's own.
            EXPECT_EQ(node.getXRotControl()->getRawValue(0), 30.0) << order;
        }
    }
}

// At the default strength of 1 the line from origin to end point has to lie on the line from node
// to target, whatever the keys say. The check is made in world space, so one formula serves for
// the cases with and without a parent.
TEST_F(KyPointAt, StrengthOneAimsTheAxisAtTheTarget)
{
    struct Case
    {
        const char* what;
        bool withParent;
        // Origin and end point together give the axis that is aimed. In the second case it runs
        // from (1, 1, 0) to (1, 2, 0.5), so it is (0, 1, 0.5) and not parallel to a coordinate
        // axis.
        KyVec3 origin;
        KyVec3 endPoint;
        KyVec3 target;
        int order;
    };
    const Case cases[] = {
        {"a root node", false, KyVec3(0, 0, 0), KyVec3(0, 0, 1), KyVec3(5, 3, -2), 0},
        {"a root node with a rig", false, KyVec3(1, 1, 0), KyVec3(1, 2, 0.5f), KyVec3(-4, 2, 6), 4},
        {"a target behind", false, KyVec3(0, 0, 0), KyVec3(0, 0, 1), KyVec3(0.5f, 0, -8), 2},
        {"under a turned and moved parent", true, KyVec3(1, 1, 0), KyVec3(1, 2, 0), KyVec3(5, 3, -2), 0},
        {"under a parent, another order", true, KyVec3(0, 0.5f, 0), KyVec3(0, 0.5f, -2), KyVec3(-3, -6, 1), 5},
    };
    for (const Case& c : cases) {
        // The parent is built in every round but takes the node in only where the case asks for
        // it.
        KyNode parent;
        kyPointAtSetRotation(parent, 40, 10, -25);
        kyPointAtSetPosition(parent, 1, 2, 3);
        parent.setOrigin(KyVec3(0.5f, 0, 0));
        KyNode node;
        if (c.withParent)
            ASSERT_EQ(parent.addNodeChild(&node), 0u);
        node.setOrigin(c.origin);
        node.setEndPoint(c.endPoint);
        node.setRotationOrder(KyRotationOrder(c.order));
        // Keys that have nothing to do with the target, so that a share of them left in the result
        // would turn the axis away. The 34 is looked for again once the target is cleared.
        kyPointAtSetRotation(node, 12, 34, -56);
        kyPointAtSetPosition(node, 0.25f, -1, 2);
        KyNode target;
        kyPointAtSetPosition(target, c.target.x, c.target.y, c.target.z);

        node.getPointAtControl()->setNode(&target);
        EXPECT_EQ(node.getPointAtControl()->getValue(0), 1.0) << c.what;
        // Only the direction counts here: the angle between two vectors does not depend on their
        // lengths, so the distance to the target needs no scaling.
        const KyVec3 wanted = target.getWSPos(0) - node.getWSPos(0);
        EXPECT_LT(kyPointAtWorldAxis(node).getAngleTo(wanted), 1e-3) << c.what;

        // The aim follows the target.
        kyPointAtSetPosition(target, -c.target.x, c.target.y + 1, c.target.z);
        // The wanted direction is worked out anew because the target has moved; in the first case
        // it went from (5, 3, -2) to (-5, 4, -2).
        const KyVec3 moved = target.getWSPos(0) - node.getWSPos(0);
        EXPECT_LT(kyPointAtWorldAxis(node).getAngleTo(moved), 1e-3) << c.what;

        // Without a target the keys turn the node again.
        node.getPointAtControl()->setNode(nullptr);
        // Compared exactly, since with the components gone the value comes straight from the key
        // and no rounding is involved.
        EXPECT_EQ(node.getYRotControl()->getValue(0), 34.0) << c.what;
    }
}

// The three component controllers live as long as a target is set, while the point-at controller
// behind them stays with the node. Other controllers in the chains keep their places throughout.
TEST_F(KyPointAt, ClearingAndSettingTheTargetRemakesTheComponents)
{
    KyNode node;
    KyNode target;
    auto* before = new KyTestAddController(5);
    // The property takes the controller over and deletes it with itself, so the test does not. It
    // sits in the Y chain to show where the aim's component is put.
    node.getYRotControl()->insertController(before);
    node.getPointAtControl()->setNode(&target);
    QList<KyComponentController*> first = kyPointAtComponents(node);
    ASSERT_EQ(first.size(), 3);
    KyPointAtController* controller = kyPointAtControllerOf(node);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getNode(), &node);
    EXPECT_EQ(controller->getTarget(), &target);
    EXPECT_EQ(controller->description(), QStringLiteral("Point-At control"));
    for (int i = 0; i < 3; ++i) {
        // The component number is the axis: 0 for X, 1 for Y and 2 for Z, the order in which
        // kyPointAtComponents() collects them.
        EXPECT_EQ(first[i]->getComponent(), i);
        EXPECT_EQ(first[i]->objectName(), QStringLiteral("Point At Control"));
        EXPECT_EQ(first[i]->description(), QStringLiteral("Point-At control"));
        EXPECT_EQ(first[i]->getMultiController(), controller);
    }
    // At the end of the chain, after what the property had.
    EXPECT_EQ(node.getYRotControl()->getController(0), before);
    EXPECT_EQ(node.getYRotControl()->getController(1), first[1]);

    node.getPointAtControl()->setNode(nullptr);
    EXPECT_TRUE(kyPointAtComponents(node).isEmpty());
    EXPECT_EQ(node.getYRotControl()->getNumControllers(), 1);
    // The pointer taken earlier may still be used here, because clearing the target removes the
    // components but not the controller.
    EXPECT_EQ(controller->getTarget(), nullptr);

    node.getPointAtControl()->setNode(&target);
    const QList<KyComponentController*> second = kyPointAtComponents(node);
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(node.getYRotControl()->getController(1), second[1]);
    // The same controller, kept by the node.
    EXPECT_EQ(kyPointAtControllerOf(node), controller);

    // The same target again: nothing changes and nothing is said.
    KyDriverSignalCount signal(controller);
    KyFloatSignalLog xLog(node.getXRotControl());
    controller->setTarget(&target);
    // The list compares pointers, so equality means that the components were left alone and not
    // replaced by similar ones.
    EXPECT_EQ(kyPointAtComponents(node), second);
    EXPECT_EQ(signal.count, 0);
    EXPECT_EQ(xLog.current, 0);

    // Components beyond the three rotations give 0.
    for (int component : {-1, 3, 6})
        EXPECT_EQ(controller->getValue(component, 0), 0.0) << component;

    // A target that moves tells the aimed node's rotations.
    node.getXRotControl()->getValue(0);
    target.getXPosControl()->setValue(0, 4.0f);
    // Lower bounds and not exact counts: what matters is that the news arrives, not how often it
    // is repeated on the way.
    EXPECT_GE(signal.count, 1);
    EXPECT_GE(xLog.current, 1);
}

// Turning a node moves everything below it, so an aim at a child would shift its own target. A
// refused target leaves a warning, a control that reads null again and no components.
TEST_F(KyPointAt, ANodeCannotAimAtItselfOrBelowItself)
{
    KyNode top;
    KyNode child;
    KyNode grandchild;
    KyNode aside;
    top.addNodeChild(&child);
    child.addNodeChild(&grandchild);
    struct Case
    {
        const char* what;
        KyNode* target;
        // Whether the target is the node itself or lies below it; the last case is the
        // counter-example that has to work without a warning.
        bool refused;
    };
    const Case cases[] = {{"itself", &top, true},    {"a child", &child, true}, {"a grandchild", &grandchild, true},
                          {"a node aside", &aside, false}};
    for (const Case& c : cases) {
        // A fresh catcher for each case keeps the warning of one refusal from counting for the
        // next.
        KyMessageCatcher catcher;
        top.getPointAtControl()->setNode(c.target);
        if (c.refused) {
            EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Attempted to point a node at itself or a child!"))) << c.what;
            EXPECT_EQ(top.getPointAtControl()->getNode(), nullptr) << c.what;
            EXPECT_TRUE(kyPointAtComponents(top).isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(catcher.warnings().isEmpty()) << c.what;
            EXPECT_EQ(kyPointAtComponents(top).size(), 3) << c.what;
        }
        // The next case has to start without a target, or components left from this one would
        // spoil its check for an empty list.
        top.getPointAtControl()->setNode(nullptr);
    }
    // Aiming up the hierarchy is fine.
    KyMessageCatcher catcher;
    // Turning grandchild does not move top, so this direction makes no loop.
    grandchild.getPointAtControl()->setNode(&top);
    EXPECT_TRUE(catcher.warnings().isEmpty());
    EXPECT_EQ(kyPointAtComponents(grandchild).size(), 3);
    // A node under itself is refused too.
    EXPECT_EQ(grandchild.addNodeChild(&top), unsigned(KY_ILLEGAL_HIERARCHY));
    // Adding top below its own grandchild would close a ring. The call returns an error and leaves
    // top the root it was.
    EXPECT_EQ(top.getNodeParent(), nullptr);

    // A target deleted while aimed at leaves the node's rotations to its keys.
    auto* gone = new KyNode;
    KyNode aimed;
    kyPointAtSetRotation(aimed, 10, 20, 30);
    aimed.getPointAtControl()->setNode(gone);
    ASSERT_EQ(kyPointAtComponents(aimed).size(), 3);
    delete gone;
    EXPECT_TRUE(kyPointAtComponents(aimed).isEmpty());
    EXPECT_EQ(aimed.getYRotControl()->getValue(0), 20.0);
}

// The controller and its components are written as separate objects that refer to each other.
// Reading has to restore these links, the strength and the connections, but put nothing into the
// node's chains.
TEST_F(KyPointAt, TheSectionsComeBackWithoutNewComponents)
{
    KyNode node;
    KyNode target;
    // A value other than the default of 1, so that a strength lost on the way through the file
    // would show at the end of the test.
    node.getPointAtControl()->setValue(0.0f);
    node.getPointAtControl()->setNode(&target);
    KyPointAtController* controller = kyPointAtControllerOf(node);
    ASSERT_NE(controller, nullptr);
    const QList<KyComponentController*> components = kyPointAtComponents(node);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("pointat.kav"));
    // The order of this list fixes the places used on reading: 0 is the controller, 1 to 3 are its
    // components.
    ASSERT_EQ(KyPropertyTestFiles::write(file, {controller, components[0], components[1], components[2]}), 0u);

    QString error;
    // Tells the walker how to take the sections apart: 16, 17 and 19 hold one pointer, 18 holds a
    // list of them.
    const QJsonObject schema{{QStringLiteral("52"), QJsonObject{{QStringLiteral("16"), QStringLiteral("ptr")},
                                                                 {QStringLiteral("17"), QStringLiteral("ptr")},
                                                                 {QStringLiteral("18"), QStringLiteral("ptrs")},
                                                                 {QStringLiteral("19"), QStringLiteral("ptr")}}}};
    const auto walked = kyDriverDefinitions(kyDriverWalk(file, schema, &error), 52);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(walked.size(), 1);
    QList<int> ids;
    for (const auto& section : walked[0])
        ids.append(section.first);
    // The sections do not come in numerical order: 19 stands between 16 and 17. Section 18 is
    // therefore the entry at index 3 that is opened next.
    EXPECT_EQ(ids, (QList<int>{16, 19, 17, 18}));
    const QJsonArray three = walked[0][3].second.toArray();
    ASSERT_EQ(three.size(), 3);
    // The list keeps the components in axis order, with 0, 1 and 2 as their pid.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(three[i].toObject().value(QStringLiteral("pid")).toInt(), i);

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* back = root.readAt<KyPointAtController>(0);
    ASSERT_NE(back, nullptr);
    auto* backNode = qobject_cast<KyNode*>(back->getNode());
    ASSERT_NE(backNode, nullptr);
    ASSERT_NE(back->getTarget(), nullptr);
    // Node and target came in through the controller's references and were not in the written list
    // themselves, so both are added to the owned list here.
    root.owned.append(backNode);
    root.owned.append(back->getTarget());
    // Nothing was put into the node's chains on reading.
    EXPECT_TRUE(kyPointAtComponents(*backNode).isEmpty());
    for (int i = 0; i < 3; ++i) {
        // One further than the component number, because the controller takes place 0.
        auto* component = root.readAt<KyComponentController>(i + 1);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->getMultiController(), back);
        EXPECT_EQ(component->getComponent(), i);
    }
    // The strength and the target are listened to again.
    KyDriverSignalCount signal(back);
    emit back->getTarget()->transformChanged();
    // Exactly 1: none would mean that reading did not connect the target, two that it was
    // connected twice.
    EXPECT_EQ(signal.count, 1);
    // The strength came back with its value: at 0 the keys win over an aim that would turn the
    // node (without a strength the aim would be taken in full).
    kyPointAtSetRotation(*backNode, 30, -20, 15);
    kyPointAtSetPosition(*back->getTarget(), 5, 3, -2);
    // The controller is asked directly, since its components are in no chain and the node's own
    // properties would give the bare keys.
    EXPECT_NEAR(back->getValue(0, 0), 30.0, 1e-4);
    EXPECT_NEAR(back->getValue(1, 0), -20.0, 1e-4);
    EXPECT_NEAR(back->getValue(2, 0), 15.0, 1e-4);
    // The components are known again: a new target makes none.
    KyNode other;
    back->setTarget(&other);
    // Had the controller lost track of its three components, setTarget() would have made new ones,
    // and they would turn up in the node's chains.
    EXPECT_TRUE(kyPointAtComponents(*backNode).isEmpty());
}

// Two forged files give the controller a reference it cannot use. One of the wrong type makes the
// whole read fail, while null references are read without an error and leave a controller that
// does nothing.
TEST_F(KyPointAt, DamagedSectionsLeaveTheControllerInert)
{
    // A real object that can be written and found again, but not a node, so it is the cast to a
    // node that fails on reading.
    KyFloatProperty notANode(QStringLiteral("NotANode"), true, false, 0);
    KyDriverForgedPointAt wrong;
    wrong.writer = [&notANode](KyOutFile* file) { file->writePointerSection(16, &notANode, 0); };
    KyTestFileRoot wrongRoot;
    // The failed cast reaches the reader, which reports it.
    EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("wrongpointat.kav"), {&wrong}, wrongRoot),
              unsigned(KY_UNHANDLED_EXCEPTION));

    KyDriverForgedPointAt empty;
    empty.writer = [](KyOutFile* file) {
        file->writePointerSection(16, nullptr, 0);
        file->writePointerSection(17, nullptr, 0);
    };
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("emptypointat.kav"), {&empty}, root), 0u);
    auto* back = root.readAt<KyPointAtController>(0);
    ASSERT_NE(back, nullptr);
    KyMessageCatcher catcher;
    KyNode target;
    back->setTarget(&target);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL m_node pointer in KyPointAtController::setTarget()")));
    // Without a node there are no chains to put components into, so the target is refused with a
    // warning, and getValue() falls back to 0.
    EXPECT_EQ(back->getTarget(), nullptr);
    EXPECT_EQ(back->getValue(0, 0), 0.0);
}

// What setTarget() inserts depends on the bone's parent: rotations and translations below a
// skeleton, rotations alone below a bone, nothing below another kind of node, which also brings a
// warning, and nothing without a parent, which stays silent.
TEST_F(KyFitTo, GroupsFitTheBoneToItsPlaceInTheFigure)
{
    struct Case
    {
        const char* what;
        // Used as the index into the parents array below.
        int parentKind; // 0 skeleton, 1 bone, 2 plain node, 3 none
        // This and the next field give the number of component controllers expected in each
        // property of the kind, 0 or 1.
        int rotation;
        int translation;
        const char* warning;
    };
    const Case cases[] = {
        {"a bone below its skeleton", 0, 1, 1, nullptr},
        {"a bone below a bone", 1, 1, 0, nullptr},
        {"a bone below another node", 2, 0, 0, "Invalid hierarchy found in KyFitToController::setTarget()"},
        {"a bone without parent", 3, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        KySkeleton skeleton;
        KyBone upper;
        KyNode plain;
        // Declared after its possible parents, so that it is destroyed before them.
        KyBone bone;
        KyNode* parents[] = {&skeleton, &upper, &plain, nullptr};
        if (parents[c.parentKind])
            parents[c.parentKind]->addNodeChild(&bone);
        // Something in every chain already, so that the groups' controllers show at the ends.
        QList<KyFloatProperty*> rotations = {bone.getXRotControl(), bone.getYRotControl(), bone.getZRotControl()};
        QList<KyFloatProperty*> translations = {bone.getXPosControl(), bone.getYPosControl(), bone.getZPosControl()};
        for (KyFloatProperty* prop : rotations + translations) {
            prop->insertController(new KyTestAddController(3));
            // The key of 7 and the 3 from the added controller make 10, the value expected further
            // down where no group is made.
            prop->setValue(0, 7.0f);
        }
        KyBone target;
        KyMessageCatcher catcher;
        // Held by pointer so that the test can destroy it while the bone and its properties are
        // still there to be looked at.
        auto fit = std::make_unique<KyFitToController>(&bone);
        EXPECT_EQ(fit->getBone(), &bone);
        fit->setTarget(&target);
        // The target is kept even in the cases where no group could be made for it.
        EXPECT_EQ(fit->getTarget(), &target) << c.what;
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList(QString::fromLatin1(c.warning)) : QStringList()) << c.what;
        // Rotations carry the component numbers 0 to 2 and translations 3 to 5. With first = 3 and
        // i = 2, for instance, ZTranslate has to hold component 5.
        for (const auto& [props, count, first] : {std::tuple{rotations, c.rotation, 0}, std::tuple{translations, c.translation, 3}}) {
            for (int i = 0; i < 3; ++i) {
                KyFloatProperty* prop = props[i];
                // The 1 stands for the controller inserted by the test, which stays at index 0,
                // with the group's component behind it.
                ASSERT_EQ(prop->getNumControllers(), 1 + count) << c.what << " " << prop->objectName().toStdString();
                if (!count) {
                    EXPECT_EQ(prop->getValue(0), 10.0) << c.what;
                    continue;
                }
                auto* component = qobject_cast<KyComponentController*>(prop->getController(1));
                ASSERT_NE(component, nullptr) << c.what;
                EXPECT_EQ(component->getComponent(), first + i) << c.what;
                EXPECT_EQ(component->objectName(), QStringLiteral("Fit To Control")) << c.what;
                EXPECT_EQ(component->description(), QStringLiteral("Fit To Control")) << c.what;
                EXPECT_EQ(component->getMultiController(), fit.get()) << c.what;
                // The groups hold their values at 0, which replace the keys.
                EXPECT_EQ(prop->getValue(0), 0.0) << c.what;
            }
        }
        // Runs one past both ends of the valid numbers 0 to 5, so that numbers out of range are
        // covered too.
        for (int component = -1; component <= 6; ++component)
            EXPECT_EQ(fit->getValue(component, 0), 0.0) << c.what << " " << component;

        // The same target again changes nothing; the target's moves are passed on.
        fit->setTarget(&target);
        EXPECT_EQ(bone.getXRotControl()->getNumControllers(), 1 + c.rotation) << c.what;
        KyDriverSignalCount signal(fit.get());
        emit target.transformChanged();
        // The bone below the skeleton has two groups and still passes the move on once, not once
        // for each group. Where no group was made, the move is not passed on.
        EXPECT_EQ(signal.count, c.rotation) << c.what;

        // Destroyed, it takes its controllers along: a root group its translations first.
        QStringList removed;
        // The connections below end with this object. It is destroyed before the removed list, so
        // signals sent while the bone itself goes away later cannot reach a list that no longer
        // exists.
        QObject context;
        for (KyFloatProperty* prop : rotations + translations)
            QObject::connect(prop, &KyProperty::currentValueChanged, &context,
                             [&removed, prop] { removed.append(prop->objectName()); });
        fit.reset();
        // One entry for each property that loses a controller, in the order of removal. A property
        // without a group component must not signal at all.
        QStringList expected;
        if (c.translation)
            expected << QStringLiteral("XTranslate") << QStringLiteral("YTranslate") << QStringLiteral("ZTranslate");
        if (c.rotation)
            expected << QStringLiteral("XRotate") << QStringLiteral("YRotate") << QStringLiteral("ZRotate");
        EXPECT_EQ(removed, expected) << c.what;
        // The controller that the test put in is still there; only the group's own ones were taken
        // out.
        for (KyFloatProperty* prop : rotations + translations)
            EXPECT_EQ(prop->getNumControllers(), 1) << c.what;
    }
}

// A controller without a bone can be made, but setTarget() refuses to work on it. With a bone, the
// group comes and goes with the target.
TEST_F(KyFitTo, WithoutABoneOrATargetNothingIsMade)
{
    KyMessageCatcher catcher;
    KyFitToController orphan(nullptr);
    KyBone target;
    orphan.setTarget(&target);
    EXPECT_EQ(catcher.warnings(), QStringList(QStringLiteral("NULL m_bone pointer in KyFitToController::setTarget()")));
    EXPECT_EQ(orphan.getTarget(), nullptr);
    EXPECT_EQ(orphan.getValue(0, 0), 0.0);
    EXPECT_EQ(orphan.description(), QStringLiteral("Fit To Control"));

    // Taking the target away takes the group with it.
    KySkeleton skeleton;
    KyBone bone;
    skeleton.addNodeChild(&bone);
    // Declared after the bone, so that it is destroyed while the bone's chains still exist.
    KyFitToController fit(&bone);
    fit.setTarget(&target);
    // These chains had nothing in them before, so the 1 is the group's own controller and the 0
    // after clearing means that nothing stayed behind.
    ASSERT_EQ(bone.getXPosControl()->getNumControllers(), 1);
    fit.setTarget(nullptr);
    EXPECT_EQ(fit.getTarget(), nullptr);
    EXPECT_EQ(bone.getXPosControl()->getNumControllers(), 0);
    EXPECT_EQ(bone.getXRotControl()->getNumControllers(), 0);
}
