// The 3D math value types: time ranges, rotations and their Euler angles, vectors, matrices and
// segments.
#include "base/kyline3.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytimerange.h"
#include "base/kyvec3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kyMathPi = 3.14159265358979323846;

void kyMathExpectNear(const KyVec3& a, const KyVec3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Two quaternions are the same rotation when they turn the three axes alike.
void kyMathExpectSameRotation(const KyQuat& a, const KyQuat& b, const char* what)
{
    for (const KyVec3& v : {KyVec3(1, 0, 0), KyVec3(0, 1, 0), KyVec3(0, 0, 1)})
        kyMathExpectNear(a.multVec(v), b.multVec(v), 1e-5f, what);
}

const KyRotationOrder kyMathOrders[] = {KyRotationOrder::XYZ, KyRotationOrder::XZY,
                                        KyRotationOrder::YXZ, KyRotationOrder::YZX,
                                        KyRotationOrder::ZXY, KyRotationOrder::ZYX};

} // namespace

TEST(KyMathTypes, TimeRangeIncludeStartsFromTheWholeTimeLine)
{
    KyTimeRange range(-1, 2147483647);
    EXPECT_TRUE(range.isWholeTimeLine());
    range.include(480);
    EXPECT_EQ(range, KyTimeRange(480, 480));
    range.include(160);
    range.include(9600);
    range.include(320);
    EXPECT_EQ(range, KyTimeRange(160, 9600));
    range.include(-4800);
    EXPECT_EQ(range, KyTimeRange(-4800, 9600));

    range.setEnds(200, 100);
    EXPECT_EQ(range.getStart(), 200) << "setEnds keeps the ends as given";
    EXPECT_EQ(range.getEnd(), 100);

    KyTimeRange gathered = KyTimeRange::wholeTimeLine();
    gathered.include(KyTimeRange(10, 20));
    EXPECT_EQ(gathered, KyTimeRange(10, 20));
    gathered.include(KyTimeRange(5, 12));
    EXPECT_EQ(gathered, KyTimeRange(5, 20));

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
        int axes[3];
        ASSERT_TRUE(order.getAxisOrder(axes[0], axes[1], axes[2]));
        for (const auto& roles : byRole) {
            float byAxis[3];
            for (int role = 0; role < 3; ++role)
                byAxis[axes[role]] = roles[role];
            const KyVec3 angles(byAxis[0], byAxis[1], byAxis[2]);
            SCOPED_TRACE(testing::Message() << "order " << order.getValue() << " angles " << angles.x
                                            << " " << angles.y << " " << angles.z);
            const KyQuat q(order, angles);
            KyVec3 back(9, 9, 9);
            q.getValue(order, back);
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
        KyQuat composed(nodeAxes[axes[0]], byAxis[axes[0]]);
        composed *= KyQuat(nodeAxes[axes[1]], byAxis[axes[1]]);
        composed *= KyQuat(nodeAxes[axes[2]], byAxis[axes[2]]);
        kyMathExpectSameRotation(KyQuat(order, angles), composed, "composition");
    }
    // X Rotate 90 turns +Y into +Z, right-handed about +X.
    const KyQuat x90(KyRotationOrder::XYZ, KyVec3(float(kyMathPi / 2), 0, 0));
    kyMathExpectNear(x90.multVec(KyVec3(0, 1, 0)), KyVec3(0, 0, 1), 1e-6f, "x90");

    // An invalid order leaves the rotation as it was.
    KyQuat kept(0.0, 0.6, 0.0, 0.8);
    kept.setValue(KyRotationOrder(7), angles);
    EXPECT_EQ(kept, KyQuat(0.0, 0.6, 0.0, 0.8));
}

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

    KyQuat inverse = q;
    inverse.invert();
    KyQuat product = q;
    product *= inverse;
    kyMathExpectSameRotation(product, KyQuat(), "q then its inverse");

    KyQuat identity;
    EXPECT_TRUE(identity.isIdentity());
    identity.getValue(axis, angle);
    EXPECT_EQ(angle, 0.0f);

    // a *= b applies a first: +X about Z by a quarter (to -Y), then about X by a quarter.
    KyQuat first(KyVec3(0, 0, 1), float(kyMathPi / 2));
    first *= KyQuat(KyVec3(1, 0, 0), float(kyMathPi / 2));
    kyMathExpectNear(first.multVec(KyVec3(1, 0, 0)), KyVec3(0, 0, 1), 1e-6f, "product order");
}

TEST(KyMathTypes, SlerpEndsAndMiddle)
{
    const KyQuat a(KyVec3(0, 1, 0), 0.3f);
    const KyQuat b(KyVec3(1, 1, 0), 2.0f);
    EXPECT_EQ(KyQuat::slerp(a, b, 0.0f), a);
    EXPECT_EQ(KyQuat::slerp(a, b, 1.0f), b);
    const KyQuat negated(-b.x, -b.y, -b.z, -b.w);
    kyMathExpectSameRotation(KyQuat::slerp(a, negated, 1.0f), b, "the shorter arc");

    const KyQuat from(KyVec3(0, 0, 1), 0.0f);
    const KyQuat to(KyVec3(0, 0, 1), 1.0f);
    const KyQuat half = KyQuat::slerp(from, to, 0.5f);
    kyMathExpectSameRotation(half, KyQuat(KyVec3(0, 0, 1), 0.5f), "half way");
}

TEST(KyMathTypes, RotationToTurnsOneDirectionOntoTheOther)
{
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
        turned.normalize();
        KyVec3 target = c.to;
        target.normalize();
        kyMathExpectNear(turned, target, 1e-5f, "direction");
    }
}

TEST(KyMathTypes, VectorArithmetic)
{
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
    EXPECT_EQ(-KyVec3(1, -2, 3) / 2.0f, KyVec3(-0.5f, 1, -1.5f));
    const float more[3] = {1, 1, 1};
    KyVec3 w(1, 2, 3);
    w += more;
    w -= KyVec3(0, 0, 4);
    w *= 3.0f;
    w /= 2.0f;
    EXPECT_EQ(w, KyVec3(3, 4.5f, 0));
    EXPECT_EQ(KyVec3(1, 0, 0).cross(KyVec3(0, 1, 0)), KyVec3(0, 0, 1));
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
    m *= scale;
    m.rotate(r);
    m.translate(t);
    EXPECT_FALSE(m.isIdentity());

    const KyVec3 p(1.0f, 2.0f, -3.0f);
    const KyVec3 expected = r.multVec(KyVec3(p.x * s.x, p.y * s.y, p.z * s.z)) + t;
    kyMathExpectNear(m * p, expected, 1e-5f, "R(S p) + P");
    KyVec3 inPlace = p;
    inPlace *= m;
    kyMathExpectNear(inPlace, expected, 1e-5f, "vector *= matrix");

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
        for (int k = 0; k < 4; ++k)
            mapped[row] += gl[k * 4 + row] * column[k];
    }
    kyMathExpectNear(KyVec3(mapped[0], mapped[1], mapped[2]), expected, 1e-5f, "matrix4");
    EXPECT_FLOAT_EQ(mapped[3], 1.0f);
    EXPECT_TRUE(KyMatrix3(true).matrix4().isIdentity());

    KyMatrix3 before(true);
    before.translate(KyVec3(1, 0, 0));
    before.scale(KyVec3(2, 2, 2), true);
    kyMathExpectNear(before * KyVec3(1, 1, 1), KyVec3(3, 2, 2), 1e-6f, "scale applied first");

    KyMatrix3 stored(false);
    EXPECT_TRUE(stored.isIdentity());
    const float rows[12] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 1, 1, 1};
    stored.setValue(rows);
    stored.setFlags(0x5);
    KyMatrix3 copy = stored;
    EXPECT_EQ(copy, stored);
    EXPECT_EQ(copy.getFlags(), 0x5u);
    EXPECT_EQ(copy.getValue()[8], 10.0f);
}

TEST(KyMathTypes, LineParameterOfTheNearestPoint)
{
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
    for (const auto& c : cases) {
        float t = -7;
        EXPECT_NEAR(line.minDistance(c.point, t, c.clamp), c.distance, 1e-6f);
        EXPECT_NEAR(t, c.t, 1e-6f);
    }
    float t = -7;
    KyLine3(KyVec3(2, 2, 2), KyVec3(2, 2, 2)).minDistance(KyVec3(0, 0, 0), t, false);
    EXPECT_EQ(t, 0.0f);
}

TEST(KyMathTypes, SegmentsMeetWhereTheyCross)
{
    const KyLine3 a(KyVec3(0, 0, 0), KyVec3(0.7f, 0.3f, 0));
    const KyLine3 b(KyVec3(0.1f, 0.4f, 0), KyVec3(0.6f, -0.1f, 0));
    KyVec3 hit;
    ASSERT_TRUE(a.segmentsIntersect(b, hit, 0.0f));
    float ta = 0, tb = 0;
    EXPECT_NEAR(a.minDistance(hit, ta, false), 0.0f, 1e-6f);
    EXPECT_NEAR(b.minDistance(hit, tb, false), 0.0f, 1e-6f);

    const KyLine3 lifted(KyVec3(0.1f, 0.4f, 0.5f), KyVec3(0.6f, -0.1f, 0.5f));
    EXPECT_FALSE(a.segmentsIntersect(lifted, hit, 0.0f));
    EXPECT_TRUE(a.segmentsIntersect(lifted, hit, 0.6f));
    const KyLine3 short_(KyVec3(0.1f, 0.4f, 0), KyVec3(0.2f, 0.3f, 0));
    EXPECT_FALSE(a.segmentsIntersect(short_, hit, 0.0f)) << "the lines cross beyond this segment";
}
