// The joint data of old files: a binding's slots, its sections, and its conversion into a joint
// with bend and twist parameters once a whole old figure file is read.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerbinding.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposertwistparam.h"

#include <gtest/gtest.h>

namespace {

constexpr quint32 kyPBOldFigureVersion = 0x01040000;
// Class numbers for legacyDefinition(). They are unrelated to the object numbers 1 to 11 that
// kyPBRef() takes, which follow from the order of the definitions in kyPBOldFigure().
constexpr quint32 kyPBSkeletonId = 819;
constexpr quint32 kyPBBoneId = 817;
constexpr quint32 kyPBObjectId = 16;
constexpr quint32 kyPBBindingId = 2066;
constexpr quint32 kyPBJointId = 2069;
constexpr quint32 kyPBPropId = 816;

// Gives each base its own matrix, so a swapped inner and outer or a wrong axis shows up in a
// comparison. Base 2 gives a diagonal of 2, 2, 2, 1 and 1.0 in element 12, the x of the move.
KyMatrix4 kyPBBindingMatrix(float base)
{
    float values[16] = {};
    values[0] = values[5] = values[10] = base;
    values[15] = 1.0f;
    values[12] = 0.5f * base;
    return KyMatrix4(values);
}

QByteArray kyPBMatrixBytes(const KyMatrix4& m)
{
    KyTestBytes b;
    for (int i = 0; i < 16; ++i)
        b.f32(m[i]);
    return b.bytes;
}

// The matrix as the conversion gives it to a parameter: followed by a move by t.
KyMatrix4 kyPBMoved(KyMatrix4 m, const KyVec3& t)
{
    // Adding to elements 12 to 14 equals a following move only because element 15 is 1 and
    // elements 3, 7 and 11 are 0, as kyPBBindingMatrix() leaves them. Base 2 moved by the hip's
    // origin (0, 1, 0) ends with (1, 1, 0) there.
    m[12] += t.x;
    m[13] += t.y;
    m[14] += t.z;
    return m;
}

QByteArray kyPBRef(int number, short tag = 0)
{
    return KyTestBytes::localRef(tag, number);
}

QByteArray kyPBVecSection(short id, const KyVec3& v)
{
    return KyTestBytes().section(id, KyTestBytes().f32s({v.x, v.y, v.z}).bytes).bytes;
}

// The two origins differ and are not zero, so a matrix or twist range shifted by the wrong bone's
// origin, or not shifted, fails the comparison.
const KyVec3 kyPBHipOrigin(0.0f, 1.0f, 0.0f);
const KyVec3 kyPBThighOrigin(0.0f, 0.5f, 0.25f);

// An old figure: hip (2) under the skeleton (1) and thigh (5) under hip, each bone's object (3,
// 6) holding a binding (4, 7); the thigh's object has a joint (8) after its binding. The hip's
// binding is in the older sections, the thigh's in the later ones. A prop (9) with an object
// (10) holding a binding (11) stands beside the figure.
QByteArray kyPBOldFigure()
{
    // Hip: bend off, twist on Y, angles on X and Z, bulges on X, matrices on X and Y.
    const QByteArray hipBinding =
        KyTestBytes()
            .section(48, KyTestBytes().u8(0).bytes)
            .section(49, KyTestBytes().i32(1).f32(-0.1f).f32(0.2f).bytes)
            .section(51, KyTestBytes().u8(1).f32s({-2, -1, 1, 2}).u8(1).f32s({-0.5f, -0.25f, 0.25f, 0.5f}).u8(1).f32s({-3, -2, 2, 3}).bytes)
            .section(50, KyTestBytes().u8(1).f32s({0.1f, 0.2f, 0.3f, 0.4f}).u8(0).u8(0).bytes)
            .section(52, KyTestBytes().u8(1).raw(kyPBMatrixBytes(kyPBBindingMatrix(2))).raw(kyPBMatrixBytes(kyPBBindingMatrix(3)))
                             .u8(1).raw(kyPBMatrixBytes(kyPBBindingMatrix(4))).raw(kyPBMatrixBytes(kyPBBindingMatrix(5)))
                             .u8(0).bytes)
            .bytes;
    // Thigh: twist on Z, angles on X, matrices on X and Y (Y has neither angles nor twist).
    const quint32 flags = (1u << 3) | (1u << 6) | (1u << 7);
    // All three pairs are written whatever the flags say: bases 6 and 7 for X, 8 and 9 for Y, 10
    // and 11 for Z. The older section 52 differs, with a zero byte standing in for a pair left
    // out. Z's pair is not flagged, and twistZ is expected without matrices.
    KyTestBytes matrices;
    for (int axis = 0; axis < 3; ++axis)
        matrices.raw(kyPBMatrixBytes(kyPBBindingMatrix(float(6 + 2 * axis)))).raw(kyPBMatrixBytes(kyPBBindingMatrix(float(7 + 2 * axis))));
    // Section 57 is filled with 1 to 12 although the thigh's jointX is expected without bulges, so
    // the presence of values alone must not turn them on. Section 49 holds the twist axis, then
    // start and end before the bone's origin is added.
    const QByteArray thighBinding = KyTestBytes()
                                        .section(49, KyTestBytes().i32(2).f32(0.0f).f32(0.5f).bytes)
                                        .section(54, KyTestBytes().u32(flags).bytes)
                                        .section(57, KyTestBytes().f32s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).bytes)
                                        .section(58, KyTestBytes().f32s({-1, -0.5f, 0.5f, 1, 0, 0, 0, 0, 0, 0, 0, 0}).bytes)
                                        .section(59, matrices.bytes)
                                        .bytes;
    const auto bone = [](const char* name, int parent, const KyVec3& origin, int object) {
        return KyTestBytes::legacyDefinition(kyPBBoneId, QLatin1String(name),
                                             KyTestBytes().section(0x20, kyPBRef(parent)).raw(kyPBVecSection(0x2C, origin))
                                                 .section(0x24, kyPBRef(object)).bytes);
    };
    // The modifiers are references joined end to end in one section, and their order becomes the
    // order of the object's modifiers. The thigh's 7 then 8 puts the binding at index 0 and the
    // later joint at index 1.
    const auto object = [](const char* name, const QByteArray& modifiers) {
        return KyTestBytes::legacyDefinition(kyPBObjectId, QLatin1String(name), KyTestBytes().section(0x70, modifiers).bytes);
    };
    // The root lists the nodes; objects and modifiers belong to them.
    KyTestBytes refs;
    // The place in this list, not the object number, is the index for readAt(): the thigh is
    // object 5 but is read at 2, and the prop is object 9, read at 3.
    for (int i : {1, 2, 5, 9})
        refs.raw(kyPBRef(i));
    // The definitions carry no number of their own, so their order here must match the references.
    // A definition put in between shifts every later number, and the kyPBRef() calls have to
    // follow.
    return KyTestBytes::withInfo(kyPBOldFigureVersion)
        .section(100, refs.bytes)
        .raw(KyTestBytes::legacyDefinition(kyPBSkeletonId, QStringLiteral("figure"), QByteArray()))
        .raw(bone("hip", 1, kyPBHipOrigin, 3))
        .raw(object("hipObject", kyPBRef(4)))
        .raw(KyTestBytes::legacyDefinition(kyPBBindingId, QStringLiteral("binding"), hipBinding))
        .raw(bone("thigh", 2, kyPBThighOrigin, 6))
        .raw(object("thighObject", kyPBRef(7) + kyPBRef(8)))
        .raw(KyTestBytes::legacyDefinition(kyPBBindingId, QStringLiteral("binding"), thighBinding))
        .raw(KyTestBytes::legacyDefinition(kyPBJointId, QStringLiteral("after"), QByteArray()))
        .raw(KyTestBytes::legacyDefinition(kyPBPropId, QStringLiteral("prop"), KyTestBytes().section(0x24, kyPBRef(10)).bytes))
        .raw(object("propObject", kyPBRef(11)))
        .raw(KyTestBytes::legacyDefinition(kyPBBindingId, QStringLiteral("binding"), thighBinding))
        .bytes;
}

class KyPoserBindingCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
    }

    KyAppTestCore core;
};

// What one parameter of a converted joint should hold. For a twist only the first two values count
// and bulges is not compared; inner and outer are compared only when matrices is set, so entries
// without them leave both as {}.
struct KyExpectedParam
{
    const char* name;
    bool twist;
    int axis;
    // Bend: the angles; twist: start and end.
    float values[4];
    bool bulges;
    bool matrices;
    KyMatrix4 inner;
    KyMatrix4 outer;
};

// Finds the parameter by name and checks the settings common to both kinds, then those of a twist
// or a bend. A failed ASSERT leaves only this function, so the caller's loop goes on to its next
// parameter.
void kyPBCheckParam(const KyPoserJoint* joint, const KyExpectedParam& e, KyBone* driver, bool flipped)
{
    SCOPED_TRACE(e.name);
    KyPoserJointParam* param = joint->findJointParam(QLatin1String(e.name));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->getDriver(), driver);
    EXPECT_EQ(int(param->getAxis()), e.axis);
    EXPECT_EQ(param->isFlipped(), flipped);
    EXPECT_EQ(param->applyMatrices(), e.matrices);
    if (e.matrices) {
        EXPECT_EQ(param->getDynamicMatrix(), e.inner);
        EXPECT_EQ(param->getStaticMatrix(), e.outer);
    }
    if (e.twist) {
        auto* twist = qobject_cast<KyPoserTwistParam*>(param);
        ASSERT_NE(twist, nullptr);
        EXPECT_TRUE(twist->applyBlend());
        EXPECT_FLOAT_EQ(twist->getStart(), e.values[0]);
        EXPECT_FLOAT_EQ(twist->getEnd(), e.values[1]);
        return;
    }
    // The cast also checks the kind: it gives null if the conversion made something other than a
    // bend parameter.
    auto* bend = qobject_cast<KyPoserBendParam*>(param);
    ASSERT_NE(bend, nullptr);
    EXPECT_TRUE(bend->applyAngles());
    float a[4];
    bend->getAngles(a[0], a[1], a[2], a[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(a[k], e.values[k]) << k;
    EXPECT_EQ(bend->applyBulges(), e.bulges);
}

} // namespace

TEST_F(KyPoserBindingCase, AnOldFigureGetsJointsInPlaceOfItsBindings)
{
    const QString path = kyTestWriteBytes(QStringLiteral("oldfigure.kav"), kyPBOldFigure());
    QString error;
    // Walks the handmade bytes first, so a mistake in their layout is reported with its error text
    // before the reader is tried.
    ASSERT_FALSE(KyPropertyTestFiles::walk(path, &error).isEmpty()) << error.toStdString();
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* hip = root.readAt<KyBone>(1);
    auto* thigh = root.readAt<KyBone>(2);
    auto* prop = root.readAt<KyNode>(3);
    ASSERT_TRUE(hip && thigh && prop);

    KyObject* hipObject = hip->getObject();
    ASSERT_EQ(hipObject->getNumModifiers(), 1);
    auto* hipJoint = qobject_cast<KyPoserJoint*>(hipObject->getModifier(0));
    ASSERT_NE(hipJoint, nullptr);
    EXPECT_FALSE(hipJoint->bendingOn());
    // The twist range is the binding's own plus the bone's origin along the twist axis. The hip's
    // origin has y = 1, so -0.1 and 0.2 become 0.9 and 1.2.
    const KyExpectedParam hipParams[] = {
        {"jointX", false, 0, {-2, -1, 1, 2}, true, true, kyPBMoved(kyPBBindingMatrix(2), kyPBHipOrigin), kyPBMoved(kyPBBindingMatrix(3), kyPBHipOrigin)},
        // The twist axis gives a twist although it has angles.
        {"twistY", true, 1, {1.0f - 0.1f, 1.0f + 0.2f}, false, true, kyPBMoved(kyPBBindingMatrix(4), kyPBHipOrigin), kyPBMoved(kyPBBindingMatrix(5), kyPBHipOrigin)},
        {"jointZ", false, 2, {-3, -2, 2, 3}, false, false, {}, {}},
    };
    for (const KyExpectedParam& e : hipParams)
        kyPBCheckParam(hipJoint, e, hip, false);

    // The thigh's joint takes the binding's place, before the joint that came after it.
    KyObject* thighObject = thigh->getObject();
    ASSERT_EQ(thighObject->getNumModifiers(), 2);
    auto* thighJoint = qobject_cast<KyPoserJoint*>(thighObject->getModifier(0));
    ASSERT_NE(thighJoint, nullptr);
    EXPECT_EQ(thighObject->getModifier(1)->objectName(), QStringLiteral("after"));
    EXPECT_TRUE(thighJoint->bendingOn());
    // Y has matrices but neither twist nor angles: no parameter.
    EXPECT_EQ(thighJoint->getNumParams(), 2);
    // For twistZ the origin's z of 0.25 is added to 0 and 0.5, giving 0.25 and 0.75.
    const KyExpectedParam thighParams[] = {
        {"jointX", false, 0, {-1, -0.5f, 0.5f, 1}, false, true, kyPBMoved(kyPBBindingMatrix(6), kyPBThighOrigin), kyPBMoved(kyPBBindingMatrix(7), kyPBThighOrigin)},
        {"twistZ", true, 2, {0.25f, 0.75f}, false, false, {}, {}},
    };
    for (const KyExpectedParam& e : thighParams) {
        kyPBCheckParam(thighJoint, e, thigh, false);
        // The parent's copy: the same parameter, named after the bone, flipped where it has
        // matrices, still driven by the bone.
        KyExpectedParam copy = e;
        // copy.name is a bare pointer into this array, so the array needs a variable that lives
        // until the check is done.
        const QByteArray name = "thigh_" + QByteArray(e.name);
        copy.name = name.constData();
        // The copy keeps the thigh's values unchanged: its matrices stay moved by the thigh's
        // origin, not the hip's. Here jointX is flipped and twistZ is not.
        kyPBCheckParam(hipJoint, copy, thigh, e.matrices);
    }
    // Three parameters of the hip's own and two copied from the thigh.
    EXPECT_EQ(hipJoint->getNumParams(), 5);

    // The prop's binding stays as it was.
    ASSERT_NE(prop->getObject(), nullptr);
    // This binding has the same bytes as the thigh's, so what keeps it from being converted is its
    // place on a plain node outside the figure.
    ASSERT_EQ(prop->getObject()->getNumModifiers(), 1);
    EXPECT_NE(qobject_cast<KyPoserBinding*>(prop->getObject()->getModifier(0)), nullptr);
}

// Copies reach the parent only if its joint exists when the child is converted; converting the
// parent later does not fetch them. Code that converts a whole figure therefore has to take
// parents before children.
TEST_F(KyPoserBindingCase, AChildConvertedBeforeItsParentGetsNoCopies)
{
    KySkeleton skeleton;
    auto* hip = new KyBone;
    auto* thigh = new KyBone;
    hip->setName("hip");
    thigh->setName("thigh");
    skeleton.addNodeChild(hip);
    hip->addNodeChild(thigh);
    KyPoserBinding* bindings[2] = {new KyPoserBinding, new KyPoserBinding};
    for (int i = 0; i < 2; ++i) {
        auto* object = new KyObject;
        object->addModifier(bindings[i]);
        // Angles on X alone give each joint exactly one parameter, jointX, so a copy on the hip
        // would show as a second one.
        bindings[i]->setJointAngles(0, -1, -0.5f, 0.5f, 1);
        (i == 0 ? hip : thigh)->setObject(object);
    }
    // The thigh first: its parent has no joint yet.
    QMetaObject::invokeMethod(bindings[1], "convert");
    QMetaObject::invokeMethod(bindings[0], "convert");
    auto* hipJoint = KyPoserJoint::findJoint(hip);
    auto* thighJoint = KyPoserJoint::findJoint(thigh);
    ASSERT_TRUE(hipJoint && thighJoint);
    EXPECT_EQ(hipJoint->getNumParams(), 1);
    EXPECT_EQ(thighJoint->getNumParams(), 1);
    EXPECT_EQ(hipJoint->findJointParam(QStringLiteral("thigh_jointX")), nullptr);
    // The skeleton is on the stack and outlives the deletes below, so the bones are unlinked
    // first, the child before its parent, and no node still lists a deleted one.
    hip->removeNodeChild(thigh);
    skeleton.removeNodeChild(hip);
    delete thigh;
    delete hip;
}

TEST_F(KyPoserBindingCase, SlotsKeepTheirValuesAndRefuseBadAxes)
{
    KyPoserBinding binding;
    // Angles beyond half a turn are stored wrapped by one full turn: 4 becomes about -2.283, -4
    // about 2.283 and 7 about 0.717, while 0.5 stays. Setting them also switches the slot's angles
    // on.
    binding.setJointAngles(1, 4.0f, -4.0f, 7.0f, 0.5f);
    float a[4] = {9, 9, 9, 9};
    binding.getJointAngles(1, a[0], a[1], a[2], a[3]);
    constexpr float twoPi = 6.28318530717959f;
    EXPECT_FLOAT_EQ(a[0], 4.0f - twoPi);
    EXPECT_FLOAT_EQ(a[1], -4.0f + twoPi);
    EXPECT_FLOAT_EQ(a[2], 7.0f - twoPi);
    EXPECT_FLOAT_EQ(a[3], 0.5f);
    EXPECT_TRUE(binding.hasAngles(1));
    binding.setApplyAngles(1, false);
    EXPECT_FALSE(binding.hasAngles(1));
    binding.setOrigin(KyVec3(1, 2, 3));
    EXPECT_EQ(binding.getOrigin(), KyVec3(1, 2, 3));

    KyMessageCatcher catcher;
    // The sevens show that a refused axis leaves the caller's variables untouched.
    float out[4] = {7, 7, 7, 7};
    binding.getJointAngles(5, out[0], out[1], out[2], out[3]);
    for (float v : out)
        EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(binding.getInnerMatrix(5), KyMatrix4(true));
    EXPECT_EQ(binding.getOuterMatrix(-1), KyMatrix4(true));
    EXPECT_FALSE(binding.hasMatrices(3));
    // Axis 3 is the first past Z. The refused call leaves the twist axis at -1, the value of a
    // binding without a twist.
    binding.setTwist(3, 1, 2);
    EXPECT_EQ(binding.getTwistAxis(), -1);
    // Comparing the whole list checks that each refused call warns exactly once, in call order.
    EXPECT_EQ(catcher.warnings(),
              (QStringList{"Axis index out of range in KyPoserBinding::getJointAngles()",
                           "Axis index out of range in KyPoserBinding::getInnerMatrix()",
                           "Axis index out of range in KyPoserBinding::getOuterMatrix()",
                           "Axis index out of range in KyPoserBinding::hasMatrices()",
                           "Axis index out of range in KyPoserBinding::setTwist()"}));
}

TEST_F(KyPoserBindingCase, SavingWarnsAndTheLaterSectionsRoundTrip)
{
    auto* binding = new KyPoserBinding;
    binding->setTwist(2, -0.25f, 0.75f);
    binding->setJointAngles(0, -1, -0.5f, 0.5f, 1);
    binding->setApplyBulges(0, true);
    binding->setBulgeNegRight(0, 0.4f);
    binding->setMatrices(1, kyPBBindingMatrix(2), kyPBBindingMatrix(3));
    // The quaternion has unit length (0.36 + 0.64 = 1), so normalizing it on the way would not
    // change the z compared at the end.
    binding->setOrientation(KyQuat(0, 0, 0.6, 0.8));
    binding->setBending(false);
    KyTestFileRoot root;
    root.owned = {binding};
    KyMessageCatcher catcher;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("binding.kav"), {binding}, root), 0u);
    // Saving a binding warns but does not fail: the round trip still returns 0.
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("KyPoserBinding being saved!")));
    auto* back = root.readAt<KyPoserBinding>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTwistAxis(), 2);
    EXPECT_FLOAT_EQ(back->getTwistEnd(), 0.75f);
    EXPECT_TRUE(back->hasAngles(0));
    EXPECT_TRUE(back->bulgesOn(0));
    float b[4];
    back->getBulgeValues(0, b[0], b[1], b[2], b[3]);
    // The value set through setBulgeNegRight() comes back as the last of the four.
    EXPECT_FLOAT_EQ(b[3], 0.4f);
    EXPECT_TRUE(back->hasMatrices(1));
    EXPECT_FALSE(back->hasMatrices(0));
    // The outer matrix is the second one given to setMatrices(). Axis 0, which got none, must
    // still report that it has no matrices.
    EXPECT_EQ(back->getOuterMatrix(1), kyPBBindingMatrix(3));
    EXPECT_FALSE(back->bendingOn());
    EXPECT_FLOAT_EQ(float(back->getOrientation().z), 0.6f);
}
