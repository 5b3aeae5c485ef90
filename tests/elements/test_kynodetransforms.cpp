// Node transforms: the local and world-space transforms of chains checked against scipy, writing
// transforms back into the properties, the kept transform and when it is dropped, and
// re-parenting in place over the key times.
#include "kymessagecatcher.h"
#include "kynodetest.h"
#include "kytesthome.h"

#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "elements/kywscache.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <cmath>
#include <vector>

namespace {

// The cases below fill this by position, so the order of the fields is part of each of them:
// KyNodeSetup{KyVec3(), KyVec3(90, 0, 0)} sets t and r and leaves the rest at their defaults. A
// field inserted in the middle would shift the values that follow it in the longer cases.
struct KyNodeSetup
{
    KyVec3 t;
    KyVec3 r; // degrees
    // Multiplies all three factors in sv: 2.0 with an sv of (1.5, 1, 1) scales the axes by 3, 2
    // and 2.
    float s = 1.0f;
    KyVec3 sv = KyVec3(1, 1, 1);
    // Cast to KyRotationOrder in kyNodeApply(); the cases use 0 to 5.
    int order = 0;
    KyVec3 origin;
    KyQuat q;
};

// Puts a whole setup on a node: the rotation order, origin and orientation through their setters,
// the ten animatable numbers into the float properties at time 0. Keys at other times are left as
// they are, so it is meant for a node that has none yet.
void kyNodeApply(KyNode& node, const KyNodeSetup& setup)
{
    node.setRotationOrder(KyRotationOrder(setup.order));
    node.setOrigin(setup.origin);
    node.setOrientation(setup.q);
    const float values[10] = {setup.t.x, setup.t.y, setup.t.z, setup.r.x, setup.r.y, setup.r.z, setup.s,
                              setup.sv.x, setup.sv.y, setup.sv.z};
    // Runs parallel to values: the loop pairs the two arrays by index, so entry 6 has to be the
    // uniform scale in both. Reordering one list means reordering the other.
    KyFloatProperty* props[10] = {node.getXPosControl(),   node.getYPosControl(),   node.getZPosControl(),
                                  node.getXRotControl(),   node.getYRotControl(),   node.getZRotControl(),
                                  node.getScaleControl(),  node.getXScaleControl(), node.getYScaleControl(),
                                  node.getZScaleControl()};
    for (int i = 0; i < 10; ++i)
        props[i]->setValue(0, values[i]);
}

// Each float widens to double without loss, so the script starts from the very numbers the node
// holds, and a difference in the results comes from the computation and not from the transfer.
QJsonArray kyNodeJson(const KyVec3& v)
{
    return QJsonArray{v.x, v.y, v.z};
}

KyVec3 kyNodeVec(const QJsonValue& v)
{
    // A missing or misspelled key does not fail here: it gives an empty array, whose elements read
    // as 0, so the result is a zero vector. The array is const so that indexing beyond its end
    // gives an undefined value.
    const QJsonArray a = v.toArray();
    return KyVec3(float(a[0].toDouble()), float(a[1].toDouble()), float(a[2].toDouble()));
}

// Column i of a 3x3 matrix given as rows.
KyVec3 kyNodeColumn(const QJsonValue& rows, int i)
{
    // The outer index is the row and the inner one the column. Column i is what the matrix makes
    // of unit axis i, which is why it can be compared with the image of that axis under a node's
    // rotation or scale.
    const QJsonArray r = rows.toArray();
    return KyVec3(float(r[0].toArray()[i].toDouble()), float(r[1].toArray()[i].toDouble()),
                  float(r[2].toArray()[i].toDouble()));
}

// An orientation as the axis-angle rotation of the math types.
KyQuat kyNodeOrientation(KyVec3 axis, float degrees)
{
    // The axis was passed by value, so normalizing it leaves the caller's vector alone and lets
    // the cases give axes of any length but zero. The factor below turns degrees into radians: 90
    // becomes about 1.5708.
    axis.normalize();
    return KyQuat(axis, degrees * 0.01745329f);
}

} // namespace

// Writes all chains to a JSON file, lets a Python script compute their transforms, builds the same
// chains from real nodes and compares the last node of each. Cases and results are matched by
// index alone, so the script has to answer in the order it was asked.
TEST_F(KyNodeCase, TransformsOfChainsAgreeWithScipy)
{
    const KyQuat tilted = kyNodeOrientation(KyVec3(1, 2, -0.5f), 35.0f);
    // A quarter turn about Z exchanges the X and Y axes. Together with the three different factors
    // 2, 1 and 0.5 of its case, it shows whether the scales act along the node's turned axes or
    // along the unturned ones.
    const KyQuat turned = kyNodeOrientation(KyVec3(0, 0, 1), 90.0f);
    struct Case
    {
        const char* what;
        // Root first: each entry becomes the child of the one before it, and the last is the node
        // whose transforms are compared.
        std::vector<KyNodeSetup> chain;
    };
    std::vector<Case> cases = {
        {"a new root", {KyNodeSetup()}},
        {"X Rotate 90", {KyNodeSetup{KyVec3(), KyVec3(90, 0, 0)}}},
        {"Y Rotate 90", {KyNodeSetup{KyVec3(), KyVec3(0, 90, 0)}}},
        {"Z Rotate -30 and a move", {KyNodeSetup{KyVec3(1, -2, 3), KyVec3(0, 0, -30)}}},
        {"Scale 2 with X Scale 1.5", {KyNodeSetup{KyVec3(), KyVec3(), 2.0f, KyVec3(1.5f, 1, 1)}}},
        {"an origin on a root", {KyNodeSetup{KyVec3(1, 0, 0), KyVec3(), 1, KyVec3(1, 1, 1), 0, KyVec3(0, 2, 0)}}},
        {"scales along a turned orientation",
         {KyNodeSetup{KyVec3(), KyVec3(10, 0, 0), 1.0f, KyVec3(2, 1, 0.5f), 0, KyVec3(), turned}}},
        {"a child, origins only",
         {KyNodeSetup{KyVec3(5, 1, 0), KyVec3(), 1, KyVec3(1, 1, 1), 0, KyVec3(1, 1, 1)},
          KyNodeSetup{KyVec3(0, 2, 0), KyVec3(), 1, KyVec3(1, 1, 1), 0, KyVec3(-1, 0, 3)}}},
        {"three deep, turned, scaled",
         {KyNodeSetup{KyVec3(1, 2, 3), KyVec3(20, -40, 60), 1.5f, KyVec3(1, 1, 1), 3, KyVec3(0.5f, 0, 0)},
          KyNodeSetup{KyVec3(0, 1, 0), KyVec3(-15, 25, 5), 1, KyVec3(1, 2, 1), 1, KyVec3(0, 0.5f, 0), tilted},
          KyNodeSetup{KyVec3(2, 0, -1), KyVec3(70, 10, -80), 0.5f, KyVec3(1, 1, 3), 4, KyVec3(1, 1, 0)}}},
    };
    // Each of the six orders, with three angles and an orientation.
    for (int order = 0; order < 6; ++order) {
        // The label is the same for all six orders, so the number in the trace tells them apart.
        // Nine cases stand before these and each order adds two, so order 3 is #15 without an
        // orientation and #16 with one.
        cases.push_back({"an order", {KyNodeSetup{KyVec3(), KyVec3(30, -50, 70), 1, KyVec3(1, 1, 1), order}}});
        cases.push_back(
            {"an order, oriented", {KyNodeSetup{KyVec3(), KyVec3(-60, 20, 45), 1, KyVec3(1, 1, 1), order, KyVec3(), tilted}}});
    }

    QJsonArray casesJson;
    for (const Case& c : cases) {
        QJsonArray chain;
        // The keys written here are the script's input format: renaming one has to be done on both
        // sides.
        for (const KyNodeSetup& n : c.chain)
            chain.append(QJsonObject{{"t", kyNodeJson(n.t)},
                                     {"r", kyNodeJson(n.r)},
                                     {"s", n.s},
                                     {"sv", kyNodeJson(n.sv)},
                                     {"order", n.order},
                                     {"origin", kyNodeJson(n.origin)},
                                     {"q", QJsonArray{n.q.x, n.q.y, n.q.z, n.q.w}}});
        casesJson.append(QJsonObject{{"chain", chain}});
    }
    const QString in = KyTestHome::path() + QStringLiteral("/chains.json");
    const QString out = KyTestHome::path() + QStringLiteral("/transforms.json");
    QFile inFile(in);
    ASSERT_TRUE(inFile.open(QIODevice::WriteOnly));
    inFile.write(QJsonDocument(QJsonObject{{"cases", casesJson}}).toJson());
    // Closing writes out what QFile still buffers. Without it the script could find an empty or
    // cut-off file.
    inFile.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/elements/kynodetransform_oracle.py"), in, out});
    // Waits up to 60 seconds. An interpreter that could not be started also ends the test here,
    // before the exit code is looked at.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile outFile(out);
    ASSERT_TRUE(outFile.open(QIODevice::ReadOnly));
    const QJsonArray results = QJsonDocument::fromJson(outFile.readAll()).object().value("results").toArray();
    // Guards the indexing below. Output that is not valid JSON turns into an empty array and is
    // caught here, instead of being compared as a row of zeros.
    ASSERT_EQ(results.size(), qsizetype(cases.size()));

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.what) + " #" + std::to_string(i));
        // The nodes are linked by pointer, and unique_ptr keeps each one at its address while the
        // vector grows.
        std::vector<std::unique_ptr<KyNode>> nodes;
        for (const KyNodeSetup& setup : c.chain) {
            nodes.push_back(std::make_unique<KyNode>());
            kyNodeApply(*nodes.back(), setup);
            if (nodes.size() > 1)
                ASSERT_EQ(nodes[nodes.size() - 2]->addNodeChild(nodes.back().get()), 0u);
        }
        const KyNode& leaf = *nodes.back();
        const QJsonObject want = results[qsizetype(i)].toObject();
        for (const char* space : {"local", "world"}) {
            SCOPED_TRACE(space);
            // Comparing the two char pointers directly would compare addresses; the QByteArray
            // makes it a comparison of the text.
            const bool world = QByteArray(space) == "world";
            const QJsonObject w = want.value(QLatin1String(space)).toObject();
            KyVec3 pos;
            KyQuat rot;
            KyMatrix3 scale;
            if (world)
                leaf.getWSTransform(pos, rot, scale);
            else
                leaf.getLocalTransform(pos, rot, scale);
            EXPECT_TRUE(kyNodeNear(pos, kyNodeVec(w.value("pos")), 1e-4));
            for (int axis = 0; axis < 3; ++axis) {
                // Compares where the three axes end up and not the quaternion's components,
                // because a quaternion and its negative stand for the same rotation.
                EXPECT_TRUE(kyNodeNear(kyNodeTurn(rot, axis), kyNodeColumn(w.value("rot"), axis), 1e-5)) << axis;
                EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(scale, axis), kyNodeColumn(w.value("scale"), axis), 1e-5)) << axis;
            }
            // The matrix form: scale, then rotation, then translation.
            const KyMatrix3 m = world ? leaf.getWSTransform() : leaf.getLocalTransform();
            // Three different coordinates, none of them zero, so that an exchanged or mirrored
            // axis changes the result.
            const KyVec3 p(0.3f, -1.2f, 2.5f);
            EXPECT_TRUE(kyNodeNear(m * p, rot.multVec(scale * p) + pos, 1e-4));
            // Another time computes the same without what is kept.
            KyVec3 pos2;
            KyQuat rot2;
            KyMatrix3 scale2;
            // The setup gave the properties values at time 0 alone, so nothing is animated and the
            // transform at a later time has to be equal.
            if (world)
                leaf.getWSTransform(kyScene->getTime() + 7, pos2, rot2, scale2);
            else
                leaf.getLocalTransform(kyScene->getTime() + 7, pos2, rot2, scale2);
            EXPECT_TRUE(kyNodeNear(pos2, pos, 1e-5));
            EXPECT_TRUE(kyNodeSameTurn(rot2, rot, 1e-6));
        }
    }

    // X Rotate 90 turns the node's +Y into +Z.
    KyNode node;
    node.getXRotControl()->setValue(0, 90.0f);
    EXPECT_TRUE(kyNodeNear(node.getWSRot().multVec(KyVec3(0, 1, 0)), KyVec3(0, 0, 1), 1e-6));
}

// Writing any part of the local transform also rewrites the scale: the uniform factor is
// multiplied into the three axis factors and then set to 1. The node looks the same afterwards,
// but the numbers in its properties differ.
TEST_F(KyNodeCase, WritingTheLocalPositionMovesTheWholeScaleIntoTheAxes)
{
    KyNode node;
    node.getScaleControl()->setValue(0, 2.0f);
    node.getXScaleControl()->setValue(0, 1.5f);
    const KyMatrix3 before = node.getLocalScale();
    EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(before, 0), KyVec3(3, 0, 0), 1e-6));
    EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(before, 1), KyVec3(0, 2, 0), 1e-6));
    EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(before, 2), KyVec3(0, 0, 2), 1e-6));
    // Scale 2 and axis factors (1.5, 1, 1) become scale 1 and axis factors (3, 2, 2). These are
    // exact in binary, so the whole matrix can be compared for equality below.
    node.setLocalPos(KyVec3(1, 2, 3));
    EXPECT_EQ(node.getScaleControl()->getValue(0), 1.0);
    EXPECT_FLOAT_EQ(float(node.getXScaleControl()->getValue(0)), 3.0f);
    EXPECT_FLOAT_EQ(float(node.getYScaleControl()->getValue(0)), 2.0f);
    EXPECT_FLOAT_EQ(float(node.getZScaleControl()->getValue(0)), 2.0f);
    EXPECT_EQ(node.getLocalScale(), before);
    EXPECT_TRUE(kyNodeNear(node.getLocalPos(), KyVec3(1, 2, 3), 0));

    // A rotation written comes back, through each order's angles.
    for (int order = 0; order < 6; ++order) {
        KyNode turned;
        turned.setRotationOrder(KyRotationOrder(order));
        // With an orientation in place, the rotation read back has to be right for the angles and
        // the orientation together, not for the angles alone.
        turned.setOrientation(kyNodeOrientation(KyVec3(0, 1, 1), 40.0f));
        const KyQuat wanted = kyNodeOrientation(KyVec3(1, -2, 0.5f), 75.0f);
        turned.setLocalRot(wanted);
        // Looks at the resulting turn and not at the three angles, since different angles can
        // describe the same rotation.
        EXPECT_TRUE(kyNodeSameTurn(turned.getLocalRot(), wanted, 1e-5)) << order;
    }
}

TEST_F(KyNodeCase, AWorldSpaceTransformWrittenComesBack)
{
    struct Case
    {
        const char* what;
        KyNodeSetup parent;
        bool inheritScale;
    };
    const Case cases[] = {
        {"a moved parent", KyNodeSetup{KyVec3(3, -1, 2)}, true},
        {"a turned parent", KyNodeSetup{KyVec3(3, -1, 2), KyVec3(30, 60, -20), 1, KyVec3(1, 1, 1), 2, KyVec3(1, 0, 0)}, true},
        {"a scaled parent, inheriting", KyNodeSetup{KyVec3(0, 1, 0), KyVec3(0, 45, 0), 2.0f, KyVec3(1, 1.5f, 1)}, true},
        {"a scaled parent, not inheriting", KyNodeSetup{KyVec3(0, 1, 0), KyVec3(0, 45, 0), 2.0f, KyVec3(1, 1.5f, 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyNode parent;
        kyNodeApply(parent, c.parent);
        KyNode child;
        // An origin away from zero makes the position that has to be written differ from the one
        // that is asked for, even below a parent that is merely moved.
        child.setOrigin(KyVec3(0, 0.5f, 0.5f));
        child.setInheritScale(c.inheritScale);
        parent.addNodeChild(&child);
        const KyVec3 pos(-2, 4, 1);
        const KyQuat rot = kyNodeOrientation(KyVec3(1, 1, 0), 50.0f);
        KyMatrix3 scale;
        // The same factor on every axis is unaffected by any turn, so the expected scale does not
        // depend on how parent and child are rotated. The scaled parents have factors of 2, 3 and
        // 2, which the inheriting child has to take out again.
        scale.scale(KyVec3(1.25f, 1.25f, 1.25f), false);
        child.setWSTransform(pos, rot, scale);
        KyVec3 gotPos;
        KyQuat gotRot;
        KyMatrix3 gotScale;
        child.getWSTransform(gotPos, gotRot, gotScale);
        EXPECT_TRUE(kyNodeNear(gotPos, pos, 1e-4));
        EXPECT_TRUE(kyNodeSameTurn(gotRot, rot, 1e-5));
        // Inheriting, the parent's scale is taken out; otherwise the scale is kept as the node's own.
        const KyMatrix3 kept = c.inheritScale ? gotScale : child.getLocalScale();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(kept, axis), kyNodeAxisImage(scale, axis), 1e-5)) << axis;
    }

    // A parent scaled to nothing writes no infinities into the child.
    KyMessageCatcher catcher;
    KyNode flat;
    // A scale of 0 has no inverse, so working out the child's local values by plain division would
    // give infinities or NaN.
    flat.getScaleControl()->setValue(0, 0.0f);
    KyNode child;
    flat.addNodeChild(&child);
    child.setWSTransform(KyVec3(1, 2, 3), KyQuat(), KyMatrix3());
    for (KyFloatProperty* prop : {child.getXPosControl(), child.getYPosControl(), child.getZPosControl(),
                                  child.getXScaleControl(), child.getYScaleControl(), child.getZScaleControl()})
        EXPECT_TRUE(std::isfinite(prop->getValue(0))) << prop->objectName().toStdString();
}

// A node tells of a change when it drops a transform it had kept, not each time a value is set.
// After the first drop it stays silent until somebody asks for the transform again, and the news
// goes on to a child only if that child had kept one too.
TEST_F(KyNodeCase, TheKeptTransformIsDroppedOnceAndOnlyDownFilledCaches)
{
    KyNode parent, child, grandchild;
    parent.addNodeChild(&child);
    child.addNodeChild(&grandchild);
    int parentSignals = 0, childSignals = 0, grandchildSignals = 0, drawn = 0;
    // Declared after the counters and the nodes, so it is destroyed first and takes the
    // connections with it. The nodes outlive the counters, and a signal from their destructors
    // would otherwise write into variables that are gone.
    QObject context;
    QObject::connect(&parent, &KyNode::transformChanged, &context, [&] { ++parentSignals; });
    QObject::connect(&parent, &KyNode::drawnDataChanged, &context, [&] { ++drawn; });
    QObject::connect(&child, &KyNode::transformChanged, &context, [&] { ++childSignals; });
    QObject::connect(&grandchild, &KyNode::transformChanged, &context, [&] { ++grandchildSignals; });

    // Nothing was asked yet: nothing is told.
    parent.getXPosControl()->setValue(0, 1.0f);
    EXPECT_EQ(parentSignals, 0);

    // Asking fills the parent's kept transform. Of the two changes that follow, the first drops it
    // and is told, the second finds nothing to drop, hence one signal.
    parent.getWSPos();
    parent.getXPosControl()->setValue(0, 2.0f);
    parent.getYPosControl()->setValue(0, 3.0f);
    EXPECT_EQ(parentSignals, 1);
    EXPECT_EQ(drawn, 1);
    // The child had kept nothing, so the news stops there.
    EXPECT_EQ(childSignals, 0);
    EXPECT_EQ(grandchildSignals, 0);

    // Asking the grandchild fills all three, so the next change reaches all three, once each.
    EXPECT_TRUE(kyNodeNear(grandchild.getWSPos(), KyVec3(2, 3, 0), 0));
    parent.getZPosControl()->setValue(0, 4.0f);
    parent.getZPosControl()->setValue(0, 5.0f);
    EXPECT_EQ(parentSignals, 2);
    EXPECT_EQ(childSignals, 1);
    EXPECT_EQ(grandchildSignals, 1);
    EXPECT_TRUE(kyNodeNear(grandchild.getWSPos(), KyVec3(2, 3, 5), 0));

    // Every rig value and flag that changes the transform drops it.
    struct Change
    {
        const char* what;
        std::function<void()> change;
    };
    // The list also holds changes that move nothing, such as the visibility and shadow flags.
    // Every entry has to differ from what the node holds at that point, because setting an equal
    // value emits nothing.
    const Change changes[] = {
        {"origin", [&] { parent.setOrigin(KyVec3(1, 0, 0)); }},
        {"end point", [&] { parent.setEndPoint(KyVec3(0, 2, 0)); }},
        {"orientation", [&] { parent.setOrientation(KyQuat(0, 0, 1, 0)); }},
        {"inherit scale", [&] { parent.setInheritScale(false); }},
        {"visibility", [&] { parent.setVisible(false); }},
        {"shadows", [&] { parent.getShadowControl()->setBoolValue(false); }},
        {"a uniform scale", [&] { parent.getScaleControl()->setValue(0, 2.0f); }},
    };
    for (const Change& c : changes) {
        // Fills the kept transform again. Without this the entries after the first would find
        // nothing to drop and the count would stand still.
        parent.getWSPos();
        const int before = parentSignals;
        c.change();
        EXPECT_EQ(parentSignals, before + 1) << c.what;
    }

    // Values the same as before change nothing.
    parent.getWSPos();
    const int before = parentSignals;
    parent.setOrigin(parent.getOrigin());
    parent.setRotationOrder(parent.getRotationOrder());
    EXPECT_EQ(parentSignals, before);
}

// When the scene time changes, a node whose properties vary over time drops its kept transform,
// while one with constant values keeps it and emits nothing.
TEST_F(KyNodeCase, TimeChangesDropOnlyWhatIsAnimated)
{
    kyScene->setTime(0);
    KyNode still, animated;
    still.getXPosControl()->setValue(0, 1.0f);
    animated.getXPosControl()->setValue(0, 1.0f);
    animated.getXPosControl()->setValue(4800, 5.0f);
    int stillSignals = 0, animatedSignals = 0;
    QObject context;
    QObject::connect(&still, &KyNode::transformChanged, &context, [&] { ++stillSignals; });
    QObject::connect(&animated, &KyNode::transformChanged, &context, [&] { ++animatedSignals; });
    still.getWSPos();
    animated.getWSPos();

    // Another time asked for leaves the kept transform alone.
    EXPECT_TRUE(kyNodeNear(animated.getWSPos(4800), KyVec3(5, 0, 0), 1e-6));
    // The kept transform belongs to the scene time, which is still 0. Had the request for 4800
    // replaced it, this would give 5 instead of 1.
    EXPECT_TRUE(kyNodeNear(animated.getWSPos(), KyVec3(1, 0, 0), 1e-6));
    EXPECT_EQ(animatedSignals, 0);

    // Halfway between the keys at 0 and 4800, X Pos lies halfway between 1 and 5, which is the 3
    // expected below.
    kyScene->setTime(2400);
    EXPECT_EQ(stillSignals, 0);
    EXPECT_EQ(animatedSignals, 1);
    EXPECT_TRUE(kyNodeNear(animated.getWSPos(), KyVec3(3, 0, 0), 1e-5));
    EXPECT_TRUE(kyNodeNear(still.getWSPos(), KyVec3(1, 0, 0), 0));
    kyScene->setTime(0);
}

TEST_F(KyNodeCase, ANewRotationOrderComposesTheSameAngles)
{
    KyNode node;
    // At least two angles have to be non-zero: with a single one all orders give the same rotation
    // and the test would show nothing.
    node.getXRotControl()->setValue(0, 40.0f);
    node.getZRotControl()->setValue(0, -70.0f);
    const KyQuat before = node.getWSRot();
    int order = 0, transform = 0;
    QObject context;
    QObject::connect(&node, &KyNode::rotationOrderChanged, &context, [&] { ++order; });
    QObject::connect(&node, &KyNode::transformChanged, &context, [&] { ++transform; });
    node.setRotationOrder(KyRotationOrder(5));
    EXPECT_EQ(order, 1);
    EXPECT_EQ(transform, 1);
    EXPECT_EQ(node.getXRotControl()->getValue(0), 40.0);
    EXPECT_EQ(node.getZRotControl()->getValue(0), -70.0);
    EXPECT_FALSE(kyNodeSameTurn(node.getWSRot(), before, 1e-3));
    // Z then X is the reverse of X then Z.
    const KyQuat zThenX = KyQuat(KyVec3(0, 0, -1), -70.0f * 0.01745329f) *= KyQuat(KyVec3(-1, 0, 0), 40.0f * 0.01745329f);
    // The axes above are negated because a positive angle of a node matches a turn of the math
    // type about the opposite axis: X Rotate 40 is KyQuat about (-1, 0, 0) by 40 degrees.
    EXPECT_TRUE(kyNodeSameTurn(node.getWSRot(), zThenX, 1e-5));
}

// Adding or removing a child with the second argument true rewrites its local values so that it
// stays put in the world. This happens at each time where one of its transform properties has a
// key, here 0 and 4800.
TEST_F(KyNodeCase, MovingInPlaceKeepsTheWorldTransformAtEveryKey)
{
    kyScene->setTime(0);
    KyNode parent;
    kyNodeApply(parent, KyNodeSetup{KyVec3(2, -3, 1), KyVec3(30, -45, 10), 1, KyVec3(1, 1, 1), 0, KyVec3(0, 1, 0)});
    KyNode node;
    node.setOrigin(KyVec3(0.5f, 0, 0));
    node.getXPosControl()->setValue(0, 1.0f);
    node.getXPosControl()->setValue(4800, 4.0f);
    node.getYRotControl()->setValue(0, 20.0f);
    node.getYRotControl()->setValue(4800, 80.0f);
    node.getScaleControl()->setValue(4800, 1.5f);
    // Has to be read before the move, since the node's properties are rewritten by it.
    const KyVec3 pos0 = node.getWSPos(0), pos4800 = node.getWSPos(4800);
    const KyQuat rot0 = node.getWSRot(0), rot4800 = node.getWSRot(4800);

    ASSERT_EQ(parent.addNodeChild(&node, true), 0u);
    EXPECT_EQ(node.getNodeParent(), &parent);
    EXPECT_TRUE(kyNodeNear(node.getWSPos(0), pos0, 1e-4));
    EXPECT_TRUE(kyNodeNear(node.getWSPos(4800), pos4800, 1e-4));
    EXPECT_TRUE(kyNodeSameTurn(node.getWSRot(0), rot0, 1e-4));
    EXPECT_TRUE(kyNodeSameTurn(node.getWSRot(4800), rot4800, 1e-4));
    for (KyFloatProperty* prop : {node.getXPosControl(), node.getYPosControl(), node.getZPosControl(),
                                  node.getXRotControl(), node.getYRotControl(), node.getZRotControl(),
                                  node.getScaleControl(), node.getXScaleControl(), node.getYScaleControl(),
                                  node.getZScaleControl()}) {
        SCOPED_TRACE(prop->objectName().toStdString());
        int index = -1;
        // Properties without a key of their own get one as well. Under a turned parent, a motion
        // along the world's X spreads over all three local axes, so writing X Pos alone could not
        // hold the node in place. The index is filled in but not needed.
        EXPECT_TRUE(prop->isKey(0, index));
        EXPECT_TRUE(prop->isKey(4800, index));
    }
    // The rewrite folds the uniform scale into the axes as setLocalPos() does: the 1.5 at time
    // 4800 moves into X Scale and the uniform scale is 1 at both times.
    EXPECT_EQ(node.getScaleControl()->getValue(0), 1.0);
    EXPECT_EQ(node.getScaleControl()->getValue(4800), 1.0);
    EXPECT_FLOAT_EQ(float(node.getXScaleControl()->getValue(4800)), 1.5f);

    // And out again, in place.
    ASSERT_EQ(parent.removeNodeChild(&node, true), 0u);
    EXPECT_TRUE(node.isRootNode());
    EXPECT_TRUE(kyNodeNear(node.getWSPos(4800), pos4800, 1e-4));
    EXPECT_TRUE(kyNodeSameTurn(node.getWSRot(4800), rot4800, 1e-4));
}

TEST_F(KyNodeCase, MovingInPlaceWithoutKeysWritesTimeZero)
{
    kyScene->setTime(0);
    KyNode parent;
    kyNodeApply(parent, KyNodeSetup{KyVec3(-1, 2, 0), KyVec3(0, 0, 90)});
    KyNode node;
    node.getXPosControl()->setValue(3.0f);
    const KyVec3 before = node.getWSPos();
    ASSERT_EQ(parent.addNodeChild(&node, true), 0u);
    EXPECT_TRUE(kyNodeNear(node.getWSPos(), before, 1e-5));
    // The parent is turned by 90 degrees about Z and the node was not turned at all, so its own
    // rotation now has to cancel the parent's.
    EXPECT_TRUE(kyNodeSameTurn(node.getWSRot(), KyQuat(), 1e-5));
    EXPECT_LE(node.getZRotControl()->getNumKeys(), 1);

    KyMessageCatcher catcher;
    // Making the cache for no node gives the first warning and applying it the second; neither
    // call may touch the missing node.
    KyWSCache nothing(nullptr);
    nothing.applyTransforms();
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL node for KyWSCache::cacheTransforms()"),
                                               QStringLiteral("NULL node for KyWSCache::applyTransforms()")}));
}

TEST_F(KyNodeCase, AMovedParentRecomposesTheChildAndTurnsItsAim)
{
    // A child keeps its local transform while its parent moves, unless it aims at a target: the
    // aim follows the child's place in the world. Either way what is kept is what the child's
    // properties give at the scene time.
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming);
        KyNode parent, target;
        KyTestNode child;
        parent.addNodeChild(&child);
        child.getXPosControl()->setValue(0, 1.0f);
        child.getYRotControl()->setValue(0, 20.0f);
        // Seen from the child at (1, 0, 0) the target is about 6 degrees off the Z axis, from (11,
        // 0, 0) about 48 degrees. The aim therefore turns by some 42 degrees, far more than the
        // tolerance of the last check.
        target.setLocalPos(KyVec3(0, 0, 10));
        if (aiming)
            child.setPointAtTarget(&target);
        const KyQuat before = child.getLocalRot();
        EXPECT_TRUE(kyNodeNear(child.getWSPos(), KyVec3(1, 0, 0), 1e-6));

        parent.getXPosControl()->setValue(0, 10.0f);
        EXPECT_TRUE(kyNodeNear(child.getWSPos(), KyVec3(11, 0, 0), 1e-5));
        KyVec3 pos;
        KyQuat rot;
        KyMatrix3 scale;
        // Computes the transform afresh from the properties, as the measure for what the node has
        // kept.
        child.calcLocalTransform(kyScene->getTime(), pos, rot, scale);
        EXPECT_TRUE(kyNodeSameTurn(child.getLocalRot(), rot, 1e-6));
        EXPECT_TRUE(kyNodeNear(child.getLocalPos(), pos, 0));
        // One check for both passes: without a target the local rotation must be the same as
        // before, with one it must differ.
        EXPECT_EQ(bool(kyNodeSameTurn(child.getLocalRot(), before, 1e-3)), !aiming) << "the aim turned with the move";
    }
}
