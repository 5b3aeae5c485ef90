// The 3D math value types: time ranges, rotations and their Euler angles, vectors, matrices,
// segments, boxes, and the face records with their variant forms.
#include "kymessagecatcher.h"

#include "base/kybox3.h"
#include "base/kycircle3.h"
#include "base/kyline3.h"
#include "base/kymatrix3.h"
#include "base/kyorientedbox3.h"
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kysubdedge.h"
#include "base/kysubdpatch.h"
#include "base/kytimerange.h"
#include "base/kytriangle.h"
#include "base/kyvec3.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kyMathPi = 3.14159265358979323846;

// The components are compared separately with an absolute tolerance, so two points may lie up to
// about 1.7 tolerances apart and still pass. These are EXPECT checks: a bad x does not hide the
// results for y and z, and a NaN in either vector fails because no comparison with it holds.
void kyMathExpectNear(const KyVec3& a, const KyVec3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Two quaternions are the same rotation when they turn the three axes alike.
void kyMathExpectSameRotation(const KyQuat& a, const KyQuat& b, const char* what)
{
    // The images of the three axes determine a rotation completely. Comparing them instead of the
    // four components lets q and -q count as equal, which they are as rotations although every
    // nonzero component differs in sign.
    for (const KyVec3& v : {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, 0, 1)})
        kyMathExpectNear(a.multVec(v), b.multVec(v), 1e-5f, what);
}

// The six orders in which no axis repeats. The Euler angle tests below loop over this table, so an
// order added here is covered by them at once.
const KyRotationOrder kyMathOrders[] = {KyRotationOrder::XYZ, KyRotationOrder::XZY,
                                        KyRotationOrder::YXZ, KyRotationOrder::YZX,
                                        KyRotationOrder::ZXY, KyRotationOrder::ZYX};

} // namespace

TEST(KyMathTypes, TimeRangeIncludeStartsFromTheWholeTimeLine)
{
    // This pair of ends stands for the whole time line and doubles as the start value for
    // gathering. The first include() replaces it rather than widening it, which is why 480 gives
    // 480..480 and not -1..2147483647.
    KyTimeRange range(-1, 2147483647);
    EXPECT_TRUE(range.isWholeTimeLine());
    range.include(480);
    EXPECT_EQ(range, KyTimeRange(480, 480));
    range.include(160);
    range.include(9600);
    // 320 already lies between 160 and 9600, so it must leave both ends alone.
    range.include(320);
    EXPECT_EQ(range, KyTimeRange(160, 9600));
    // A negative time is an ordinary time and simply moves the start. A start below zero does not
    // by itself mean the whole time line.
    range.include(-4800);
    EXPECT_EQ(range, KyTimeRange(-4800, 9600));

    // Reversed ends are neither swapped nor rejected, so a caller can hold a range whose start
    // lies after its end. KyBox3 differs here: its two-corner constructor sorts what it is given.
    range.setEnds(200, 100);
    EXPECT_EQ(range.getStart(), 200) << "setEnds keeps the ends as given";
    EXPECT_EQ(range.getEnd(), 100);

    // Gathering whole ranges follows the same rule as gathering single times: 10..20 replaces the
    // start value, then 5..12 moves the start to 5 and leaves the end at 20.
    KyTimeRange gathered = KyTimeRange::wholeTimeLine();
    gathered.include(KyTimeRange(10, 20));
    EXPECT_EQ(gathered, KyTimeRange(10, 20));
    gathered.include(KyTimeRange(5, 12));
    EXPECT_EQ(gathered, KyTimeRange(5, 20));

    // Both ends belong to a range: 0..10 and 10..20 share the time 10 and overlap, while 0..10 and
    // 11..20 share nothing. The loop asks in both directions because the answer must not depend on
    // which range is asked.
    struct
    {
        KyTimeRange a, b;
        bool overlaps;
    } const cases[] = {{{0, 10}, {10, 20}, true},
                       {{0, 10}, {11, 20}, false},
                       {{5, 6}, {0, 100}, true},
                       {{-1, 2147483647}, {3, 3}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.overlaps) << c.a.start << ".." << c.a.end;
        EXPECT_EQ(c.b.overlaps(c.a), c.overlaps);
    }
}

TEST(KyMathTypes, EulerAnglesComeBackInEveryOrder)
{
    // Angles of the first, second and third rotation of the order. Away from gimbal lock the
    // middle one lies strictly within a quarter turn and the others within a half turn.
    const float byRole[][3] = {{0.3f, -0.7f, 1.1f}, {-2.5f, 0.4f, -0.2f}, {2.8f, 1.3f, -2.9f},
                               {0.0f, 0.0f, 0.0f},  {3.0f, -1.5f, 0.01f}, {-1.0f, -0.05f, 3.1f}};
    for (KyRotationOrder order : kyMathOrders) {
        // axes[role] is the index of the axis, 0 for x to 2 for z, that the order turns about in
        // that role. The table above lists angles by role, but KyQuat takes them by axis, so they
        // have to be scattered first.
        int axes[3];
        ASSERT_TRUE(order.getAxisOrder(axes[0], axes[1], axes[2]));
        for (const auto& roles : byRole) {
            // With axes 1, 2, 0 the roles 0.3, -0.7, 1.1 become the vector (1.1, 0.3, -0.7).
            float byAxis[3];
            for (int role = 0; role < 3; ++role)
                byAxis[axes[role]] = roles[role];
            const KyVec3 angles(byAxis[0], byAxis[1], byAxis[2]);
            SCOPED_TRACE(testing::Message() << "order " << order.getValue() << " angles " << angles.x
                                            << " " << angles.y << " " << angles.z);
            const KyQuat q(order, angles);
            // The start value 9 lies outside the range of the angles used, so a getValue() that
            // left a component unwritten would fail the comparison.
            KyVec3 back(9, 9, 9);
            q.getValue(order, back);
            // Comparing the angles themselves is possible because the table stays off gimbal lock;
            // its closest middle angle is -1.5 against a quarter turn of about 1.5708. The rebuilt
            // rotation is checked as well, since it is what callers finally use.
            kyMathExpectNear(back, angles, 1e-6f, "angles");
            kyMathExpectSameRotation(KyQuat(order, back), q, "rebuilt");
        }
    }
}

TEST(KyMathTypes, RotationOrderComposesAboutTheNodeAxesFirstLetterFirst)
{
    // A node with the identity orientation turns about (-1, 0, 0), (0, -1, 0) and (0, 0, -1);
    // the rotation is the first letter's turn, then *= the second's, then *= the third's.
    const KyVec3 nodeAxes[3] = {KyVec3(-1, 0, 0), KyVec3(0, -1, 0), KyVec3(0, 0, -1)};
    const KyVec3 angles(0.4f, -1.1f, 0.8f);
    const float byAxis[3] = {angles.x, angles.y, angles.z};
    for (KyRotationOrder order : kyMathOrders) {
        int axes[3];
        ASSERT_TRUE(order.getAxisOrder(axes[0], axes[1], axes[2]));
        // The composition is spelled out with axis-and-angle quaternions, giving an expected value
        // that does not pass through the Euler constructor under test. A *= applies its right side
        // after what is already there, so the order of these three statements matters.
        KyQuat composed(nodeAxes[axes[0]], byAxis[axes[0]]);
        composed *= KyQuat(nodeAxes[axes[1]], byAxis[axes[1]]);
        composed *= KyQuat(nodeAxes[axes[2]], byAxis[axes[2]]);
        kyMathExpectSameRotation(KyQuat(order, angles), composed, "composition");
    }
    // X Rotate 90 turns +Y into +Z, right-handed about +X.
    const KyQuat x90(KyRotationOrder::XYZ, KyVec3(float(kyMathPi / 2), 0, 0));
    // Two sign changes cancel here: the node axis is -X, and the axis-and-angle constructor turns
    // against the right-hand rule. Euler angles therefore come out right-handed about the positive
    // axes.
    kyMathExpectNear(x90.multVec(KyVec3(0, 1, 0)), KyVec3(0, 0, 1), 1e-6f, "x90");

    // An invalid order leaves the rotation as it was.
    KyQuat kept(0.0, 0.6, 0.0, 0.8);
    // The start value is a unit quaternion, 0.36 + 0.64 = 1, and not the identity, so both a reset
    // and an overwrite would show in the exact comparison below.
    kept.setValue(KyRotationOrder(7), angles);
    EXPECT_EQ(kept, KyQuat(0.0, 0.6, 0.0, 0.8));
}

// With the middle angle at a quarter turn, the first and third axes fall on one line and just a
// combination of their two angles matters. Many angle triples then describe the same rotation, so
// this test compares the rebuilt rotation and does not expect 0.5 and -0.3 back.
TEST(KyMathTypes, GimbalLockStillRebuildsTheRotation)
{
    for (KyRotationOrder order : kyMathOrders) {
        int axes[3];
        order.getAxisOrder(axes[0], axes[1], axes[2]);
        for (float middle : {float(kyMathPi / 2), float(-kyMathPi / 2)}) {
            float byAxis[3] = {0.0f, 0.0f, 0.0f};
            byAxis[axes[0]] = 0.5f;
            byAxis[axes[1]] = middle;
            byAxis[axes[2]] = -0.3f;
            const KyQuat q(order, KyVec3(byAxis[0], byAxis[1], byAxis[2]));
            KyVec3 back;
            q.getValue(order, back);
            SCOPED_TRACE(testing::Message() << "order " << order.getValue() << " middle " << middle);
            kyMathExpectSameRotation(KyQuat(order, back), q, "gimbal lock");
        }
    }
}

TEST(KyMathTypes, AxisAngleFollowsTheDrawingConvention)
{
    // KyQuat(axis, a) turns as glRotatef(-a in degrees, axis): +X goes to -Y about +Z.
    const KyQuat q(KyVec3(0, 0, 2), float(kyMathPi / 2));
    kyMathExpectNear(q.multVec(KyVec3(1, 0, 0)), KyVec3(0, -1, 0), 1e-6f, "turn");
    KyVec3 axis;
    float angle = 0;
    q.getValue(axis, angle);
    kyMathExpectSameRotation(KyQuat(axis, angle), q, "axis and angle back");
    EXPECT_NEAR(axis.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(angle, kyMathPi / 2, 1e-6);

    // invert() changes the quaternion in place, so a copy is inverted to keep q for the product.
    KyQuat inverse = q;
    inverse.invert();
    KyQuat product = q;
    product *= inverse;
    kyMathExpectSameRotation(product, KyQuat(), "q then its inverse");

    KyQuat identity;
    EXPECT_TRUE(identity.isIdentity());
    // The identity has no axis of its own, so just the angle is checked, and it must be exactly 0.
    identity.getValue(axis, angle);
    EXPECT_EQ(angle, 0.0f);

    // a *= b applies a first: +X about Z by a quarter (to -Y), then about X by a quarter.
    KyQuat first(KyVec3(0, 0, 1), float(kyMathPi / 2));
    // The second turn carries -Y to +Z, which gives the expected (0, 0, 1). In the opposite order
    // the turn about X would leave +X alone and the turn about Z would then end at (0, -1, 0), so
    // the two orders cannot be confused.
    first *= KyQuat(KyVec3(1, 0, 0), float(kyMathPi / 2));
    kyMathExpectNear(first.multVec(KyVec3(1, 0, 0)), KyVec3(0, 0, 1), 1e-6f, "product order");
}

TEST(KyMathTypes, SlerpEndsAndMiddle)
{
    const KyQuat a(KyVec3(0, 1, 0), 0.3f);
    const KyQuat b(KyVec3(1, 1, 0), 2.0f);
    // The ends are compared exactly, not within a tolerance: at 0 and 1 slerp() must return its
    // inputs without rounding, so that an interpolation meets its end values precisely.
    EXPECT_EQ(KyQuat::slerp(a, b, 0.0f), a);
    EXPECT_EQ(KyQuat::slerp(a, b, 1.0f), b);
    // Negating the four components leaves the rotation unchanged but puts the quaternion on the
    // far side of the sphere. The result is compared as a rotation because either sign is a right
    // answer.
    const KyQuat negated(-b.x, -b.y, -b.z, -b.w);
    kyMathExpectSameRotation(KyQuat::slerp(a, negated, 1.0f), b, "the shorter arc");

    // Both ends turn about the same axis, so half way between the angles 0 and 1 must be 0.5 about
    // that axis.
    const KyQuat from(KyVec3(0, 0, 1), 0.0f);
    const KyQuat to(KyVec3(0, 0, 1), 1.0f);
    const KyQuat half = KyQuat::slerp(from, to, 0.5f);
    kyMathExpectSameRotation(half, KyQuat(KyVec3(0, 0, 1), 0.5f), "half way");
}

TEST(KyMathTypes, RotationToTurnsOneDirectionOntoTheOther)
{
    // The lengths differ within some pairs because direction alone should count. The last two
    // pairs point in opposite directions, where a cross product gives no axis; any perpendicular
    // axis will do, so the test checks where the vector ends up and not which quaternion was
    // chosen.
    const struct
    {
        KyVec3 from, to;
    } cases[] = {{KyVec3(1, 0, 0), KyVec3(0, 3, 0)},
                 {KyVec3(0.2f, -1, 4), KyVec3(-2, 0.5f, 1)},
                 {KyVec3(0, 0, 2), KyVec3(0, 0, 5)},
                 {KyVec3(1, 2, 3), KyVec3(-1, -2, -3)},
                 {KyVec3(1, 0, 0), KyVec3(-1, 0, 0)}};
    for (const auto& c : cases) {
        const KyQuat q = c.from.getRotationTo(c.to);
        KyVec3 turned = q.multVec(c.from);
        // Both sides are brought to unit length before the comparison, since a rotation keeps the
        // length of from and cannot reach that of to.
        turned.normalize();
        KyVec3 target = c.to;
        target.normalize();
        kyMathExpectNear(turned, target, 1e-5f, "direction");
    }

    // A zero vector on either side has no direction to turn: the identity, never a NaN.
    for (const auto& [from, to] : {std::pair(KyVec3(), KyVec3(1, 2, 3)), std::pair(KyVec3(0, -4, 0), KyVec3()),
                                   std::pair(KyVec3(), KyVec3())}) {
        const KyQuat q = from.getRotationTo(to);
        EXPECT_TRUE(q.isIdentity()) << q.x << " " << q.y << " " << q.z << " " << q.w;
        const KyVec3 turned = q.multVec(KyVec3(1, 1, 1));
        EXPECT_EQ(turned, KyVec3(1, 1, 1));
    }
    KyVec3 zero;
    // normalize() returns the length the vector had before. A return of 0 is how a caller learns
    // that there was no direction and that the vector was left as it was.
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, KyVec3()) << "a zero vector stays zero";
    // Setting a length has no direction to work along here, so the vector stays zero and its
    // length does not become 4.
    zero.setLength(4.0f);
    EXPECT_EQ(zero, KyVec3());
}

TEST(KyMathTypes, VectorArithmetic)
{
    // 3, 0, 4 has the length 5 without rounding, which is why the first two checks can be exact.
    // The division that follows is not exact, so the components get a tolerance.
    KyVec3 v(3, 0, 4);
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.normalize(), 5.0f);
    kyMathExpectNear(v, KyVec3(0.6f, 0, 0.8f), 1e-7f, "normalised");
    KyVec3 zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, KyVec3());
    v.setLength(10);
    kyMathExpectNear(v, KyVec3(6, 0, 8), 1e-5f, "length 10");
    EXPECT_EQ(KyVec3(1, 2, 3) + KyVec3(1, 1, 1) - KyVec3(0, 0, 1), KyVec3(2, 3, 3));
    EXPECT_EQ(2.0f * KyVec3(1, 2, 3), KyVec3(2, 4, 6));
    // The minus applies to the vector before the division: (-1, 2, -3) / 2.
    EXPECT_EQ(-KyVec3(1, -2, 3) / 2.0f, KyVec3(-0.5f, 1, -1.5f));
    // The compound operators also accept a plain array of three floats. The chain runs (2, 3, 4),
    // (2, 3, 0), (6, 9, 0), (3, 4.5, 0), and these values are exact in float, so the result is
    // compared exactly.
    const float more[3] = {1, 1, 1};
    KyVec3 w(1, 2, 3);
    w += more;
    w -= KyVec3(0, 0, 4);
    w *= 3.0f;
    w /= 2.0f;
    EXPECT_EQ(w, KyVec3(3, 4.5f, 0));
    EXPECT_EQ(KyVec3(1, 0, 0).cross(KyVec3(0, 1, 0)), KyVec3(0, 0, 1));
    // (1, 1, 0) is not of unit length, so getAngleTo() has to allow for the lengths of both
    // vectors.
    EXPECT_NEAR(KyVec3(1, 0, 0).getAngleTo(KyVec3(1, 1, 0)), kyMathPi / 4, 1e-6);
}

TEST(KyMathTypes, MatrixComposesScaleRotationTranslationAndInverts)
{
    const KyVec3 s(2.0f, 0.5f, 3.0f);
    const KyQuat r(KyRotationOrder::ZXY, KyVec3(0.3f, -1.2f, 0.7f));
    const KyVec3 t(4.0f, -2.0f, 10.0f);
    KyMatrix3 scale(true);
    scale.scale(s, false);
    KyMatrix3 m(true);
    EXPECT_TRUE(m.isIdentity());
    // Each of these calls acts after what the matrix already holds, giving scale, then rotation,
    // then translation. Swapping the last two would turn the translation as well and break the
    // expected value below.
    m *= scale;
    m.rotate(r);
    m.translate(t);
    EXPECT_FALSE(m.isIdentity());

    const KyVec3 p(1.0f, 2.0f, -3.0f);
    const KyVec3 expected = r.multVec(KyVec3(p.x * s.x, p.y * s.y, p.z * s.z)) + t;
    kyMathExpectNear(m * p, expected, 1e-5f, "R(S p) + P");
    // Although the vector stands on the left, this maps the point exactly as m * p does.
    KyVec3 inPlace = p;
    inPlace *= m;
    kyMathExpectNear(inPlace, expected, 1e-5f, "vector *= matrix");

    // The matrix has four rows of three columns. The default constructor gives the identity that
    // the product is compared with.
    const KyMatrix3 product = m.inverse() * m;
    const KyMatrix3 identity;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(product.get(row, column), identity.get(row, column), 1e-5f) << row << column;
    }
    kyMathExpectNear(m.inverse() * (m * p), p, 1e-4f, "inverse maps back");

    // OpenGL's form maps the point the same way, as a column vector in column-major storage.
    const KyMatrix4 gl = m.matrix4();
    const float column[4] = {p.x, p.y, p.z, 1.0f};
    float mapped[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row) {
        // Storage is column by column, so the entry for a row and column k sits at k * 4 + row.
        // With k at 3, the entries 12 to 14 are multiplied by the 1 in the point and supply the
        // translation.
        for (int k = 0; k < 4; ++k)
            mapped[row] += gl[k * 4 + row] * column[k];
    }
    kyMathExpectNear(KyVec3(mapped[0], mapped[1], mapped[2]), expected, 1e-5f, "matrix4");
    EXPECT_FLOAT_EQ(mapped[3], 1.0f);
    EXPECT_TRUE(KyMatrix3(true).matrix4().isIdentity());

    KyMatrix3 before(true);
    before.translate(KyVec3(1, 0, 0));
    // With true the scale goes ahead of what the matrix already holds: (1, 1, 1) becomes (2, 2, 2)
    // and then moves to (3, 2, 2). Scaling last would double the translation too and give x as 4.
    before.scale(KyVec3(2, 2, 2), true);
    kyMathExpectNear(before * KyVec3(1, 1, 1), KyVec3(3, 2, 2), 1e-6f, "scale applied first");

    KyMatrix3 stored(false);
    EXPECT_TRUE(stored.isIdentity());
    // The ninth value is 10 rather than 9, so the array is not a plain count and the check on
    // getValue()[8] cannot pass by accident. The flags are part of the value and must travel with
    // a copy.
    const float rows[12] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 1, 1, 1};
    stored.setValue(rows);
    stored.setFlags(0x5);
    KyMatrix3 copy = stored;
    EXPECT_EQ(copy, stored);
    EXPECT_EQ(copy.getFlags(), 0x5u);
    EXPECT_EQ(copy.getValue()[8], 10.0f);
}

TEST(KyMathTypes, XRotationTurnsYTowardsZ)
{
    // A positive angle is right-handed here, the opposite sense to KyQuat(axis, angle). The point
    // (1, 2, 3) goes to (1, -3, 2): the new y is minus the old z, and the new z is the old y.
    const KyMatrix3 quarter = KyMatrix3::xRotation(float(M_PI / 2));
    kyMathExpectNear(quarter * KyVec3(0, 1, 0), KyVec3(0, 0, 1), 1e-6f, "y to z");
    kyMathExpectNear(quarter * KyVec3(0, 0, 1), KyVec3(0, -1, 0), 1e-6f, "z to -y");
    kyMathExpectNear(quarter * KyVec3(1, 2, 3), KyVec3(1, -3, 2), 1e-6f, "x stays");
    EXPECT_TRUE(KyMatrix3::xRotation(0.0f).isIdentity());
    // Composed after a translation, the turn moves the translation too.
    KyMatrix3 moved(true);
    moved.translate(KyVec3(0, 5, 0));
    // In a product of two matrices the left one acts first, so the translation (0, 5, 0) is turned
    // to (0, 0, 5). With the factors swapped it would stay at (0, 5, 0).
    kyMathExpectNear((moved * quarter).getTranslation(), KyVec3(0, 0, 5), 1e-5f, "translation turned");
}

TEST(KyMathTypes, LineParameterOfTheNearestPoint)
{
    // The two arguments are end points, and t counts in lengths of the segment: 0 at the first, 1
    // at the second. For the point (2, 4, 0) this gives (2 - 1) / 4 = 0.25.
    const KyLine3 line(KyVec3(1, 1, 0), KyVec3(5, 1, 0));
    struct
    {
        KyVec3 point;
        bool clamp;
        float t;
        float distance;
    } const cases[] = {{KyVec3(2, 4, 0), false, 0.25f, 3.0f},
                       {KyVec3(5, 1, 2), false, 1.0f, 2.0f},
                       {KyVec3(9, 1, 0), false, 2.0f, 0.0f},
                       {KyVec3(9, 1, 0), true, 1.0f, 4.0f},
                       {KyVec3(-1, 1, 0), true, 0.0f, 2.0f}};
    // The clamp limits t to 0..1, and the distance is then measured to the end point. The point
    // (9, 1, 0) lies on the unbounded line at t 2 with distance 0, but 4 away from the segment's
    // end.
    for (const auto& c : cases) {
        float t = -7;
        EXPECT_NEAR(line.minDistance(c.point, t, c.clamp), c.distance, 1e-6f);
        EXPECT_NEAR(t, c.t, 1e-6f);
    }
    float t = -7;
    // A segment without length has no direction to divide by; t must come back as 0 rather than
    // NaN or the old -7.
    KyLine3(KyVec3(2, 2, 2), KyVec3(2, 2, 2)).minDistance(KyVec3(0, 0, 0), t, false);
    EXPECT_EQ(t, 0.0f);
}

TEST(KyMathTypes, TwoLinesGiveTheParametersOfTheirNearestPointsUnlessParallel)
{
    const KyLine3 along(KyVec3(0, 0, 0), KyVec3(2, 0, 0));
    struct
    {
        KyLine3 other;
        bool found;
        float t;
        float s;
    } const cases[] = {
        // Crossing above the line at x 3: beyond its end, as unbounded lines do.
        {KyLine3(KyVec3(3, 1, -1), KyVec3(3, 1, 1)), true, 1.5f, 0.5f},
        {KyLine3(KyVec3(1, -2, 5), KyVec3(1, 2, 5)), true, 0.5f, 0.5f},
        {KyLine3(KyVec3(0, 1, 0), KyVec3(4, 1, 0)), false, -7, -7},
        {KyLine3(KyVec3(0, 1, 0), KyVec3(0, 1, 0)), false, -7, -7},
    };
    // This minDistance() returns whether the nearest points are determined, not a distance. t
    // belongs to the line it is called on and s to the argument. When it returns false, both must
    // keep the -7 they came in with.
    for (const auto& c : cases) {
        float t = -7, s = -7;
        EXPECT_EQ(along.minDistance(c.other, t, s), c.found);
        EXPECT_NEAR(t, c.t, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
    }
    KyLine3 moved;
    // The line holds an origin and a direction, so the second end is stored as a difference: (1,
    // 2, 5) - (1, 2, 3) = (0, 0, 2).
    moved.setEnds(KyVec3(1, 2, 3), KyVec3(1, 2, 5));
    EXPECT_EQ(moved.getOrigin(), KyVec3(1, 2, 3));
    EXPECT_EQ(moved.getDirection(), KyVec3(0, 0, 2));
}

TEST(KyMathTypes, ALineMeetsAPlaneUnlessItRunsAlongIt)
{
    const KyLine3 down(KyVec3(1, 10, 2), KyVec3(1, 6, 2));
    float t = -7;
    KyVec3 hit(9, 9, 9);
    // The plane is given by a point and a normal that need not be of unit length. From y 10 with a
    // step of -4 to the plane at y 2, t is (2 - 10) / -4 = 2, beyond the second end, so the line
    // counts as unbounded.
    ASSERT_TRUE(down.planeIntersect(KyVec3(5, 2, -3), KyVec3(0, 3, 0), t, hit));
    EXPECT_NEAR(t, 2.0f, 1e-6f);
    EXPECT_EQ(hit, KyVec3(1, 2, 2));
    // Parallel to the plane, or without length: no meeting, nothing changed.
    t = -7;
    hit = KyVec3(9, 9, 9);
    EXPECT_FALSE(KyLine3(KyVec3(0, 1, 0), KyVec3(5, 1, 3)).planeIntersect(KyVec3(0, 0, 0), KyVec3(0, 1, 0), t, hit));
    EXPECT_FALSE(KyLine3(KyVec3(0, 1, 0), KyVec3(0, 1, 0)).planeIntersect(KyVec3(0, 0, 0), KyVec3(0, 1, 0), t, hit));
    EXPECT_EQ(t, -7.0f);
    EXPECT_EQ(hit, KyVec3(9, 9, 9));
}

TEST(KyMathTypes, TheCirclesPointNearestALineLiesTowardsWhereTheLineMeetsItsPlane)
{
    // Centre, normal and radius; the normal is again not of unit length. In the first case below,
    // the line meets the plane 3 units from the centre along x, and shortening that offset to the
    // radius 2 gives (3, 0, 0).
    const KyCircle3 ring(KyVec3(1, 0, 0), KyVec3(0, 0, 2), 2.0f);
    EXPECT_EQ(ring.getRadius(), 2.0f);
    struct
    {
        KyLine3 line;
        bool found;
        KyVec3 onCircle;
        KyVec3 onLine;
    } const cases[] = {
        // Straight down onto the plane at (4, 0): the rim at (3, 0).
        {KyLine3(KyVec3(4, 0, 5), KyVec3(4, 0, -5)), true, KyVec3(3, 0, 0), KyVec3(4, 0, 0)},
        // Through the rim itself.
        {KyLine3(KyVec3(1, 2, 5), KyVec3(1, 2, 1)), true, KyVec3(1, 2, 0), KyVec3(1, 2, 0)},
        // Parallel to the plane, above the centre's side.
        {KyLine3(KyVec3(1, 5, 1), KyVec3(2, 5, 1)), true, KyVec3(1, 2, 0), KyVec3(1, 5, 1)},
        // Along the axis: every rim point is as near.
        {KyLine3(KyVec3(1, 0, 5), KyVec3(1, 0, 1)), false, KyVec3(9, 9, 9), KyVec3(9, 9, 9)},
    };
    for (const auto& c : cases) {
        KyVec3 onLine(9, 9, 9), onCircle(9, 9, 9);
        // For the line parallel to the plane, the point nearest the centre, (1, 5, 1), takes the
        // place of the meeting point. On the axis there is no direction from the centre to follow,
        // so the call returns false and leaves both points untouched.
        EXPECT_EQ(ring.minDistToLine(c.line, onLine, onCircle), c.found);
        kyMathExpectNear(onCircle, c.onCircle, 1e-5f, "circle");
        kyMathExpectNear(onLine, c.onLine, 1e-5f, "line");
    }
    KyVec3 a, b;
    // A zero normal spans no plane, so no answer can be given.
    EXPECT_FALSE(KyCircle3(KyVec3(0, 0, 0), KyVec3(0, 0, 0), 1.0f).minDistToLine(KyLine3(KyVec3(1, 1, 1), KyVec3(2, 1, 1)), a, b));
}

TEST(KyMathTypes, SegmentsMeetWhereTheyCross)
{
    // The segments cross at (0.35, 0.15, 0), half way along both. Most of these coordinates have
    // no exact float form, so the test also requires that a tolerance of 0 still accepts a
    // crossing that is off by rounding alone.
    const KyLine3 a(KyVec3(0, 0, 0), KyVec3(0.7f, 0.3f, 0));
    const KyLine3 b(KyVec3(0.1f, 0.4f, 0), KyVec3(0.6f, -0.1f, 0));
    KyVec3 hit;
    ASSERT_TRUE(a.segmentsIntersect(b, hit, 0.0f));
    float ta = 0, tb = 0;
    EXPECT_NEAR(a.minDistance(hit, ta, false), 0.0f, 1e-6f);
    EXPECT_NEAR(b.minDistance(hit, tb, false), 0.0f, 1e-6f);

    const KyLine3 lifted(KyVec3(0.1f, 0.4f, 0.5f), KyVec3(0.6f, -0.1f, 0.5f));
    // The lifted segment passes 0.5 above the crossing: too far for a tolerance of 0, near enough
    // for 0.6.
    EXPECT_FALSE(a.segmentsIntersect(lifted, hit, 0.0f));
    EXPECT_TRUE(a.segmentsIntersect(lifted, hit, 0.6f));
    const KyLine3 short_(KyVec3(0.1f, 0.4f, 0), KyVec3(0.2f, 0.3f, 0));
    EXPECT_FALSE(a.segmentsIntersect(short_, hit, 0.0f)) << "the lines cross beyond this segment";
}

namespace {

// Whether the box holds the point, allowing for the rounding of a transform.
bool kyMathBoxHolds(const KyBox3& box, const KyVec3& p, float tolerance)
{
    const KyVec3& lo = box.getMin();
    const KyVec3& hi = box.getMax();
    return p.x >= lo.x - tolerance && p.x <= hi.x + tolerance && p.y >= lo.y - tolerance &&
           p.y <= hi.y + tolerance && p.z >= lo.z - tolerance && p.z <= hi.z + tolerance;
}

// The bits of i choose the corner: bit 0 takes the high x, bit 1 the high y, bit 2 the high z, so
// 5 is (hi.x, lo.y, hi.z). KyOrientedBox3::getCorner() must number its corners the same way, since
// the tests compare them index by index.
KyVec3 kyMathBoxCorner(const KyBox3& box, int i)
{
    const KyVec3& lo = box.getMin();
    const KyVec3& hi = box.getMax();
    return KyVec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

// Scale, then a rotation about a slanted axis, then a translation.
KyMatrix3 kyMathSlantedMatrix()
{
    KyMatrix3 m(true);
    // The negative z scale mirrors the box, so its low corner no longer maps to a low corner.
    // Together with the slanted turn this catches a transform that carries over just the two
    // stored corners.
    m.scale(KyVec3(2.0f, 0.5f, -1.5f), false);
    m.rotate(KyQuat(KyVec3(1, 2, -1), 0.9f));
    m.translate(KyVec3(3, -4, 7));
    return m;
}

} // namespace

TEST(KyMathTypes, BoxIncludesPointsAndBoxes)
{
    KyBox3 box;
    EXPECT_TRUE(box.isEmpty());
    // Size and centre of an empty box are defined as 0 and the origin. A box of one point also has
    // size 0, so isEmpty() is the way to tell them apart.
    EXPECT_EQ(box.getSize(), 0.0f);
    EXPECT_EQ(box.getCenter(), KyVec3());

    box.include(KyVec3(1, 2, 3));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.getMin(), KyVec3(1, 2, 3));
    EXPECT_EQ(box.getMax(), KyVec3(1, 2, 3));
    EXPECT_EQ(box.getSize(), 0.0f) << "one point is a box of no size";
    box.include(-1.0f, 6.0f, 3.5f);
    box.include(KyVec3(0, 4, -1));
    EXPECT_EQ(box.getMin(), KyVec3(-1, 2, -1));
    EXPECT_EQ(box.getMax(), KyVec3(1, 6, 3.5f));
    EXPECT_EQ(box.getCenter(), KyVec3(0, 4, 1.25f));
    // The size is the length of the diagonal, not the longest side.
    EXPECT_FLOAT_EQ(box.getSize(), KyVec3(2, 4, 4.5f).length());

    const KyBox3 before = box;
    box.include(KyBox3());
    EXPECT_EQ(box.getMin(), before.getMin()) << "an empty box adds nothing";
    EXPECT_EQ(box.getMax(), before.getMax());
    // The corners are given in mixed order and sorted to (4, 0, 0) and (5, 3, 2) before the merge,
    // which lowers the minimum in y and raises the maximum in x.
    box.include(KyBox3(KyVec3(5, 0, 0), KyVec3(4, 3, 2)));
    EXPECT_EQ(box.getMin(), KyVec3(-1, 0, -1));
    EXPECT_EQ(box.getMax(), KyVec3(5, 6, 3.5f));

    KyBox3 gathered;
    gathered.include(before);
    EXPECT_EQ(gathered.getMin(), before.getMin()) << "an empty box takes the other's corners";
    EXPECT_EQ(gathered.getMax(), before.getMax());

    // Any two opposite corners give the same box, as a bone's origin and end point do.
    const KyBox3 bone(KyVec3(0, 5, -1), KyVec3(2, 1, -3));
    EXPECT_EQ(bone.getMin(), KyVec3(0, 1, -3));
    EXPECT_EQ(bone.getMax(), KyVec3(2, 5, -1));
    KyBox3 set;
    set.setMin(KyVec3(-1, -1, -1));
    set.setMax(KyVec3(1, 1, 1));
    EXPECT_EQ(set.getCenter(), KyVec3());
    EXPECT_FLOAT_EQ(set.getSize(), 2.0f * std::sqrt(3.0f));
}

TEST(KyMathTypes, BoxTimesMatrixBoundsTheTransformedBoxTightly)
{
    const KyBox3 box(KyVec3(-1, 0, 2), KyVec3(3, 0.5f, 4));
    struct
    {
        const char* name;
        KyMatrix3 matrix;
    } const cases[] = {{"identity", KyMatrix3(true)}, {"slanted", kyMathSlantedMatrix()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KyBox3 bound = box * c.matrix;
        // The reference result: the eight corners are transformed one by one and gathered into a
        // fresh box.
        KyBox3 corners;
        for (int i = 0; i < 8; ++i) {
            const KyVec3 p = c.matrix * kyMathBoxCorner(box, i);
            EXPECT_TRUE(kyMathBoxHolds(bound, p, 1e-5f)) << "corner " << i;
            corners.include(p);
        }
        // No larger than the corners need: every face of the bound touches a corner.
        kyMathExpectNear(bound.getMin(), corners.getMin(), 1e-5f, "min");
        kyMathExpectNear(bound.getMax(), corners.getMax(), 1e-5f, "max");
    }
    // An empty box has no corners to transform and must stay empty instead of turning into a box
    // somewhere.
    EXPECT_TRUE((KyBox3() * kyMathSlantedMatrix()).isEmpty());
}

TEST(KyMathTypes, OrientedBoxHoldsEveryTransformedCorner)
{
    const KyBox3 box(KyVec3(-1, -2, 0), KyVec3(1, 2, 0.5f));
    const KyVec3 offset(0.5f, 1, -2);
    const KyQuat rotation(KyRotationOrder::YZX, KyVec3(0.4f, -1.1f, 2.0f));
    const KyVec3 scale(1.5f, 0.25f, 3);
    KyOrientedBox3 oriented(box, offset, rotation, scale);

    // Corner i of the frame's box is R(S c) + offset.
    KyVec3 placed[8];
    for (int i = 0; i < 8; ++i) {
        const KyVec3 c = kyMathBoxCorner(box, i);
        // The scale acts along the frame's own axes, before the turn, and the offset comes last.
        placed[i] = rotation.multVec(KyVec3(c.x * scale.x, c.y * scale.y, c.z * scale.z)) + offset;
        kyMathExpectNear(oriented.getCorner(i), placed[i], 1e-5f, "placed corner");
    }

    const KyMatrix3 m = kyMathSlantedMatrix();
    // The copy is made before the transforms below, so that the check after the loop can show it
    // does not share its frame with the original.
    const KyOrientedBox3 copy(oriented);
    KyOrientedBox3 assigned;
    assigned = oriented;
    for (KyOrientedBox3* b : {&oriented, &assigned}) {
        b->transform(m);
        // getBox() is expressed in the frame's own units. A point in outer space has to go back
        // through the inverse of getTransform() before it can be compared with that box.
        const KyMatrix3 toFrame = b->getTransform().inverse();
        for (int i = 0; i < 8; ++i) {
            const KyVec3 moved = m * placed[i];
            kyMathExpectNear(b->getCorner(i), moved, 1e-4f, "transformed corner");
            EXPECT_TRUE(kyMathBoxHolds(b->getBox(), toFrame * moved, 1e-4f)) << "corner " << i;
        }
    }
    for (int i = 0; i < 8; ++i)
        kyMathExpectNear(copy.getCorner(i), placed[i], 1e-5f, "the copy keeps its frame");

    // A point included after the transform grows the box in its own frame.
    const KyVec3 outside = m * (offset + KyVec3(10, 0, 0));
    oriented.include(outside);
    EXPECT_TRUE(kyMathBoxHolds(oriented.getBox(), oriented.getTransform().inverse() * outside, 1e-4f));
    // Growing the box for the new point must not lose the old corners. placed[] still holds their
    // positions from before the transform, so m is applied here again.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(kyMathBoxHolds(oriented.getBox(), oriented.getTransform().inverse() * (m * placed[i]), 1e-4f))
            << "still holds corner " << i;
    }
}

TEST(KyMathTypes, OrientedBoxFromAFrameIncludesPoints)
{
    // The catcher has to exist before the boxes are built and filled, so that a warning from any
    // step of the test is seen by the check at the end.
    KyMessageCatcher messages;
    const KyQuat rotation(KyVec3(0, 0, 1), float(kyMathPi / 4));
    // A box made from a frame alone has a place, a turn and a scale, but holds nothing until
    // points are included.
    KyOrientedBox3 oriented(KyVec3(1, 1, 0), rotation, KyVec3(2, 2, 2));
    EXPECT_TRUE(oriented.isEmpty());
    const KyVec3 points[] = {KyVec3(1, 1, 0), KyVec3(3, 1, 1), KyVec3(1, 4, -2)};
    for (const KyVec3& p : points)
        oriented.include(p.x, p.y, p.z);
    EXPECT_FALSE(oriented.isEmpty());
    // The frame's box is in frame units: each point taken back by the turn the other way and
    // halved.
    KyQuat back = rotation;
    back.invert();
    KyBox3 expected;
    for (const KyVec3& p : points)
        expected.include(back.multVec(p - KyVec3(1, 1, 0)) / 2.0f);
    kyMathExpectNear(oriented.getBox().getMin(), expected.getMin(), 1e-5f, "frame min");
    kyMathExpectNear(oriented.getBox().getMax(), expected.getMax(), 1e-5f, "frame max");
    for (const KyVec3& p : points)
        EXPECT_TRUE(kyMathBoxHolds(oriented.getBox(), oriented.getTransform().inverse() * p, 1e-5f));

    // A frame that flattens an axis keeps that axis at its plane and inverts without a warning.
    KyOrientedBox3 flat(KyVec3(0, 0, 5), KyQuat(), KyVec3(1, 1, 0));
    // Along z the scale is 0, so the 4 units between the point and the plane cannot be expressed
    // in the frame and become 0. Corner 7 therefore comes back at z 5, not 9.
    flat.include(KyVec3(2, 3, 9));
    EXPECT_EQ(flat.getBox().getMin(), KyVec3(2, 3, 0));
    EXPECT_EQ(flat.getCorner(7), KyVec3(2, 3, 5));
    EXPECT_TRUE(messages.warnings().isEmpty()) << messages.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST(KyMathTypes, FlatMatricesInvertWhatTheyCanWithOneWarning)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A bone's scale acts along its own axes: the orientation's inverse, the scale, the orientation.
    const KyQuat orientation(KyVec3(1, 1, 0.3f), 0.8f);
    KyQuat orientationBack = orientation;
    orientationBack.invert();
    // Because the orientation is slanted, the flattened direction does not show up as a row or
    // column of zeros. Both results have to be detected as flat from the matrix as a whole.
    auto boneScale = [&](const KyVec3& s, const KyVec3& t) {
        KyMatrix3 m(true);
        m.rotate(orientationBack);
        m.scale(s, false);
        m.rotate(orientation);
        m.translate(t);
        return m;
    };
    KyMatrix3 parent(true);
    parent.scale(KyVec3(0, 1, 1), false);
    parent.translate(KyVec3(4, -2, 3));
    KyMatrix3 nothing(true);
    nothing.scale(KyVec3(0, 0, 0), false);
    nothing.translate(KyVec3(1, 2, 3));
    // One NaN and one infinity: the inverse must still consist of finite numbers, which the loop
    // below checks entry by entry.
    KyMatrix3 damaged = kyMathSlantedMatrix();
    damaged.set(1, 2, nan);
    damaged.set(3, 0, std::numeric_limits<float>::infinity());

    struct
    {
        const char* name;
        KyMatrix3 matrix;
        // Points in the matrix's image whose place the inverse must give back.
        std::vector<KyVec3> kept;
    } const cases[] = {
        {"parent scaled (0, 1, 1)", parent, {KyVec3(4, 5, -1), KyVec3(4, -2, 3)}},
        {"bone scaled (0, 1, 1) along its own axes", boneScale(KyVec3(0, 1, 1), KyVec3(1, 2, 3)),
         {boneScale(KyVec3(0, 1, 1), KyVec3(1, 2, 3)) * KyVec3(0.5f, -2, 7)}},
        {"bone scaled (1, 0, 0) along its own axes", boneScale(KyVec3(1, 0, 0), KyVec3()),
         {boneScale(KyVec3(1, 0, 0), KyVec3()) * KyVec3(3, 1, 1)}},
        {"everything scaled to 0", nothing, {KyVec3(1, 2, 3)}},
        {"entries that are not numbers", damaged, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case keeps the counts apart. The expected list has exactly one
        // entry, so a matrix flat along three axes must not warn three times.
        KyMessageCatcher messages;
        const KyMatrix3 inverse = c.matrix.inverse();
        EXPECT_EQ(messages.warnings(),
                  QStringList{QStringLiteral("Matrix that cannot be inverted passed to KyMatrix3::inverse()")});
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_TRUE(std::isfinite(inverse.get(row, column))) << row << " " << column;
        }
        // A flattened direction cannot be recovered, so inverse * matrix is not the identity. What
        // must hold is the other way round: a point in the matrix's image goes back and forth to
        // itself. For the parent, (4, 5, -1) goes back to (0, 7, -4) and forth to (4, 5, -1).
        for (const KyVec3& p : c.kept)
            kyMathExpectNear(c.matrix * (inverse * p), p, 1e-4f, "the point keeps its place");
    }

    // The child keeps its y and z under a parent that flattens x.
    const KyVec3 child(7, 5, -1);
    // The parent maps the child to (4, 3, 2). The way back restores y and z, while the lost x of 7
    // becomes 0.
    kyMathExpectNear(parent.inverse() * (parent * child), KyVec3(0, 5, -1), 1e-6f, "y and z kept");

    // Small but not flat scales are inverted in full and quietly, in any frame.
    KyMessageCatcher messages;
    // A uniform scale of 1e-4 has a determinant near 1e-12 without being flat, so flatness cannot
    // be judged by the determinant's size alone. The wide tolerance comes from the translation:
    // next to 2 a float rounds by up to about 1.2e-7, and dividing by 1e-4 makes that 1.2e-3.
    for (const KyMatrix3& m : {boneScale(KyVec3(1e-3f, 1, 1), KyVec3(1, 0, 0)),
                               boneScale(KyVec3(1e-4f, 1e-4f, 1e-4f), KyVec3(0, 0, 2))}) {
        const KyVec3 p(0.3f, -0.2f, 0.1f);
        kyMathExpectNear(m.inverse() * (m * p), p, 2e-3f, "inverse maps back");
    }
    EXPECT_TRUE(messages.warnings().isEmpty()) << messages.warnings().join(QLatin1Char('\n')).toStdString();
}

namespace {

void kyMathExpectSameEdge(const KyHalfEdge& a, const KyHalfEdge& b)
{
    EXPECT_EQ(a.vertIdx, b.vertIdx);
    EXPECT_EQ(a.uvwIdx, b.uvwIdx);
    EXPECT_EQ(a.normIdx, b.normIdx);
}

// Works for faces whose corners are a true array inside the record, because std::size needs the
// bound. KyPolygon holds a pointer and a count, so it has its own overload below.
template <class Face>
void kyMathExpectSameFace(const Face& a, const Face& b)
{
    EXPECT_EQ(a.reserved, b.reserved);
    EXPECT_EQ(a.material, b.material);
    for (size_t i = 0; i < std::size(a.edges); ++i)
        kyMathExpectSameEdge(a.edges[i], b.edges[i]);
}

void kyMathExpectSameFace(const KyPolygon& a, const KyPolygon& b)
{
    EXPECT_EQ(a.reserved, b.reserved);
    EXPECT_EQ(a.material, b.material);
    // This compares pointers, not corners: a copied polygon refers to the same array, so that
    // array must outlive the copies.
    EXPECT_EQ(a.edges, b.edges) << "copies share the corner array";
    EXPECT_EQ(a.numEdges, b.numEdges);
}

void kyMathExpectSamePatch(const KySubDPatch& a, const KySubDPatch& b)
{
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.material, b.material);
    EXPECT_EQ(a.faceGroup, b.faceGroup);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.verts[i], b.verts[i]);
        EXPECT_EQ(a.uvs[i], b.uvs[i]);
        EXPECT_EQ(a.normals[i], b.normals[i]);
        EXPECT_EQ(a.edges[i], b.edges[i]);
    }
}

// Every corner field a different number, so that a field copied into the wrong place shows.
template <class Face>
Face kyMathFilledFace(int seed)
{
    Face face;
    // The seed and the seed plus one must fit in eight bits, or the casts would wrap and the
    // values could coincide.
    face.reserved = quint8(seed);
    face.material = quint8(seed + 1);
    int n = seed + 2;
    // Braces fix the evaluation from left to right, so the three increments in one expression are
    // well defined. With seed 10 a triangle gets 12 to 20 in its corners.
    for (KyHalfEdge& e : face.edges)
        e = KyHalfEdge{n++, n++, n++};
    return face;
}

// The comparison is passed as a function pointer typed on Record, which also selects the fitting
// overload of kyMathExpectSameFace. Copy construction and assignment are tried separately because
// a record may define them separately.
template <class Record>
void kyMathExpectCopiesAndAssignments(const Record& filled, void (*same)(const Record&, const Record&))
{
    const Record copied(filled);
    same(copied, filled);
    Record assigned;
    assigned = filled;
    same(assigned, filled);
}

} // namespace

TEST(KyMathTypes, FaceRecordsCopyEveryField)
{
    kyMathExpectCopiesAndAssignments(KyHalfEdge{7, -3, 7}, kyMathExpectSameEdge);
    kyMathExpectCopiesAndAssignments<KyTriangle>(kyMathFilledFace<KyTriangle>(10), kyMathExpectSameFace);
    kyMathExpectCopiesAndAssignments<KyQuad>(kyMathFilledFace<KyQuad>(40), kyMathExpectSameFace);
    KyHalfEdge corners[6] = {{1, 2, 1}, {3, 4, 3}, {5, 6, 5}, {7, 8, 7}, {9, 10, 9}, {11, 12, 11}};
    kyMathExpectCopiesAndAssignments<KyPolygon>(KyPolygon{3, 200, corners, 6}, kyMathExpectSameFace);

    KySubDPatch patch;
    patch.flags = KySubDPatch::HiddenFlag | 0x80;
    patch.material = 9;
    patch.faceGroup = 0xBEEF;
    for (int i = 0; i < 4; ++i) {
        // Each array gets its own hundred, so a value copied into the wrong array or the wrong
        // slot is recognisable.
        patch.verts[i] = 100 + i;
        patch.uvs[i] = 200 + i;
        patch.normals[i] = 300 + i;
        patch.edges[i] = 400 + i;
    }
    kyMathExpectCopiesAndAssignments(patch, kyMathExpectSamePatch);
    patch.clear();
    kyMathExpectSamePatch(patch, KySubDPatch());
    // Equality with a new patch would also hold if both carried the same wrong defaults, so two
    // fields are checked against 0 directly.
    EXPECT_EQ(patch.faceGroup, 0);
    EXPECT_EQ(patch.verts[3], 0);

    const KySubDEdge edge{4, 9, 13, -1, 2, KySubDEdge::UVSeamFlag};
    const KySubDEdge copied(edge);
    KySubDEdge assigned;
    EXPECT_EQ(assigned.side2, -1) << "a new edge names no side";
    assigned = edge;
    // Building this list copies both edges once more, so the assigned edge is also tested as the
    // source of a copy.
    for (const KySubDEdge& e : {copied, assigned}) {
        EXPECT_EQ(e.lowVert, 4);
        EXPECT_EQ(e.highVert, 9);
        EXPECT_EQ(e.side1, 13);
        EXPECT_EQ(e.side2, -1);
        EXPECT_EQ(e.index, 2);
        EXPECT_EQ(e.flags, 0x1000u);
    }
}

TEST(KyMathTypes, FaceRecordsAndVectorsTravelInVariantsAndThroughScripts)
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are locals declared ahead of it. The script engine needs the application and is declared
    // after it, which also destroys it first.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QJSEngine engine;
    const KyTriangle tri = kyMathFilledFace<KyTriangle>(3);
    const KyQuad quad = kyMathFilledFace<KyQuad>(20);
    // The polygon points into this array, and so do the copies inside the variants; it has to stay
    // alive until the last comparison.
    KyHalfEdge corners[5] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {5, 4, 5}};
    const KyPolygon poly{0, 17, corners, 5};
    // The tiny z would vanish if a value passed through text with few decimals; the comparison at
    // the end is exact.
    const KyVec3 vec(1.5f, -2.25f, 1e-7f);

    // Each value goes into a variant, from there into the script engine as a script value, and
    // comes back from a script variable unchanged.
    auto throughScript = [&](const QVariant& value) {
        engine.globalObject().setProperty(QStringLiteral("held"), engine.toScriptValue(value));
        // The function runs several times on one engine. A var may be declared again in the same
        // global scope, where let would raise an error on the second call.
        return engine.fromScriptValue<QVariant>(engine.evaluate(QStringLiteral("var again = held; again")));
    };
    for (bool script : {false, true}) {
        SCOPED_TRACE(script ? "through a script" : "in a variant");
        const QVariant triV = script ? throughScript(QVariant::fromValue(tri)) : QVariant::fromValue(tri);
        const QVariant quadV = script ? throughScript(QVariant::fromValue(quad)) : QVariant::fromValue(quad);
        const QVariant polyV = script ? throughScript(QVariant::fromValue(poly)) : QVariant::fromValue(poly);
        const QVariant vecV = script ? throughScript(QVariant::fromValue(vec)) : QVariant::fromValue(vec);
        // value() on a variant of the wrong type quietly returns a default record, so the test
        // stops here rather than report misleading field differences.
        ASSERT_TRUE(triV.canConvert<KyTriangle>());
        ASSERT_TRUE(quadV.canConvert<KyQuad>());
        ASSERT_TRUE(polyV.canConvert<KyPolygon>());
        ASSERT_TRUE(vecV.canConvert<KyVec3>());
        kyMathExpectSameFace(triV.value<KyTriangle>(), tri);
        kyMathExpectSameFace(quadV.value<KyQuad>(), quad);
        kyMathExpectSameFace(polyV.value<KyPolygon>(), poly);
        EXPECT_EQ(vecV.value<KyVec3>(), vec);
        // The two face types are similar in layout, but a script caller must be able to tell them
        // apart by asking the variant.
        EXPECT_FALSE(triV.canConvert<KyQuad>()) << "a triangle is no quad";
    }
}
