// 3D splines: the Hermite segments in their three tangent modes, evaluation by chord length and
// the sampled nearest points.
#include "base/ky3dspline.h"
#include "base/ky3dsplinecontrolpointlist.h"
#include "base/kyline3.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Shapes the segments the way a plug-in does: through the control points of its subclass.
class Ky3DSplineShaped : public Ky3DSpline
{
public:
    void setMode(int i, int mode) { getControlPoints()[i].tangentMode = mode; }
    void setTangents(int i, const KyVec3& start, const KyVec3& end)
    {
        Ky3DSplineControlPoint& p = getControlPoints()[i];
        p.startTangent[0] = start.x;
        p.startTangent[1] = start.y;
        p.startTangent[2] = start.z;
        p.endTangent = end;
    }
    float totalLength() { return getControlPoints().getTotalLength(); }
    float segmentLength(int i) { return getControlPoints()[i].segmentLength; }
};

void ky3DSplineExpectNear(const KyVec3& got, const KyVec3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

void ky3DSplineChanges(Ky3DSpline& spline, int& count)
{
    QObject::connect(&spline, &Ky3DSpline::splineChanged, [&count] { ++count; });
}

} // namespace

TEST(Ky3DSpline, NewSplineIsOneSegmentWithZeroTangents)
{
    Ky3DSplineShaped spline;
    ASSERT_EQ(spline.getNumPoints(), 2);
    EXPECT_EQ(spline.getPoint(0), KyVec3(0, 0, 0));
    EXPECT_EQ(spline.getPoint(1), KyVec3(0, 1, 0));
    EXPECT_EQ(spline.totalLength(), 1.0f);
    EXPECT_EQ(spline.segmentLength(1), 0.0f) << "the last point has no segment";

    struct
    {
        float t;
        float y;
    } const cases[] = {{0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        ky3DSplineExpectNear(spline.interpolate(c.t, 0), KyVec3(0, c.y, 0), "segment form");
        int segment = -7;
        const KyVec3 byLength = spline.interpolate(c.t, &segment);
        ky3DSplineExpectNear(byLength, KyVec3(0, c.y, 0), "length form");
        if (c.t > 0.0f && c.t < 1.0f)
            EXPECT_EQ(segment, 0) << c.t;
        else
            EXPECT_EQ(segment, -7) << "the ends write no segment";
    }
}

TEST(Ky3DSpline, SegmentsOutsideTheCurveGiveItsEnds)
{
    Ky3DSpline spline;
    EXPECT_EQ(spline.interpolate(0.3f, -1), KyVec3(0, 0, 0));
    EXPECT_EQ(spline.interpolate(0.3f, 1), KyVec3(0, 1, 0));
    EXPECT_EQ(spline.interpolate(0.3f, 9), KyVec3(0, 1, 0));
    int segment = 5;
    EXPECT_EQ(spline.interpolate(-0.5f, &segment), KyVec3(0, 0, 0));
    EXPECT_EQ(spline.interpolate(1.5f, &segment), KyVec3(0, 1, 0));
    EXPECT_EQ(segment, 5);
    EXPECT_EQ(spline.interpolate(std::numeric_limits<float>::quiet_NaN(), &segment), KyVec3(0, 1, 0));
    EXPECT_EQ(segment, 2) << "a fraction that is no number walks past every point";
    spline.interpolate(0.5f, nullptr);
}

TEST(Ky3DSpline, InsertAndMovePoints)
{
    Ky3DSplineShaped spline;
    int changes = 0;
    ky3DSplineChanges(spline, changes);
    KyMessageCatcher catcher;

    spline.insertPoint(KyVec3(0, 1, 3), -5);
    spline.insertPoint(KyVec3(0, 1, 1), 2);
    spline.insertPoint(KyVec3(4, 1, 3), 99);
    EXPECT_EQ(changes, 3);
    const KyVec3 expected[] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 3}, {4, 1, 3}};
    ASSERT_EQ(spline.getNumPoints(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(spline.getPoint(i), expected[i]) << i;
    EXPECT_EQ(spline.totalLength(), 8.0f);
    EXPECT_EQ(spline.segmentLength(2), 2.0f);

    // Moving a point resets its shape and recomputes the lengths.
    spline.setMode(1, 1);
    spline.setTangents(1, KyVec3(1, 1, 1), KyVec3(2, 2, 2));
    spline.movePoint(KyVec3(0, 1, 2), 1);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(spline.getPoint(1), KyVec3(0, 1, 2));
    EXPECT_FLOAT_EQ(spline.segmentLength(0), std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(spline.segmentLength(1), 1.0f);
    // Mode 2 again, with the tension parameters cleared: the tangent of point 1 is the plain
    // mean of its two chords.
    const KyVec3 mid = spline.interpolate(0.5f, 1);
    ky3DSplineExpectNear(mid, KyVec3(0, 1.0625f, 1.5f), "reset point");
    EXPECT_TRUE(catcher.isEmpty());

    spline.movePoint(KyVec3(9, 9, 9), 5);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in Ky3DSpline::movePoint()")});
    EXPECT_EQ(changes, 4);
    catcher.clear();
    EXPECT_EQ(spline.getPoint(7), KyVec3(0, 0, 0)) << "the first point's";
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyTArray::operator[]")));

    Ky3DSpline two;
    catcher.clear();
    two.movePoint(KyVec3(1, 1, 1), 2);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in Ky3DSpline::movePoint()")));
    EXPECT_EQ(two.getPoint(1), KyVec3(0, 1, 0));
}

TEST(Ky3DSpline, TangentModes)
{
    Ky3DSplineShaped spline;
    spline.insertPoint(KyVec3(2, 1, 0), -1);
    spline.insertPoint(KyVec3(2, 3, 0), -1);

    // Mode 0: a straight segment.
    spline.setMode(1, 0);
    ky3DSplineExpectNear(spline.interpolate(0.25f, 1), KyVec3(0.5f, 1, 0), "linear");
    // The next segment starts with the linear segment's chord as its tangent.
    // T0 = P2 - P1 = (2, 0, 0), T1 = 0 (the end): h10(0.5) * T0 = 0.125 * T0.
    ky3DSplineExpectNear(spline.interpolate(0.5f, 2), KyVec3(2.25f, 2, 0), "after linear");

    // Mode 1: the stored tangents.
    spline.setMode(1, 1);
    spline.setTangents(1, KyVec3(0, 4, 0), KyVec3(0, -4, 0));
    // P1 (0,1,0) to P2 (2,1,0): h00 P1 + h01 P2 + h10 T0 + h11 T1 at 0.5.
    ky3DSplineExpectNear(spline.interpolate(0.5f, 1), KyVec3(1, 1 + 0.125f * 4 + 0.125f * 4, 0), "stored");

    // Mode 2 with tension 1: no tangents at all, whatever the neighbours.
    spline.setMode(1, 2);
    spline.setTangents(1, KyVec3(1, 0, 0), KyVec3());
    spline.setTangents(2, KyVec3(1, 0, 0), KyVec3());
    ky3DSplineExpectNear(spline.interpolate(0.25f, 1), KyVec3(2 * 0.15625f, 1, 0), "full tension");

    // An unknown mode of the neighbouring points gives zero tangents.
    spline.setTangents(1, KyVec3(), KyVec3());
    spline.setTangents(2, KyVec3(), KyVec3());
    spline.setMode(0, 7);
    spline.setMode(3, 7);
    ky3DSplineExpectNear(spline.interpolate(0.25f, 1), KyVec3(2 * 0.15625f, 1, 0), "unknown modes");
}

TEST(Ky3DSpline, LengthFractionWalksTheChords)
{
    Ky3DSplineShaped spline;
    spline.insertPoint(KyVec3(0, 1, 3), -1);
    for (int i = 0; i < 2; ++i)
        spline.setMode(i, 0);
    ASSERT_EQ(spline.totalLength(), 4.0f);
    struct
    {
        float u;
        KyVec3 point;
        int segment;
    } const cases[] = {
        {0.125f, {0, 0.5f, 0}, 0},
        {0.25f, {0, 1, 0}, 0}, // exactly at a point: the end of the segment before it
        {0.5f, {0, 1, 1}, 1},
        {0.875f, {0, 1, 2.5f}, 1},
    };
    for (const auto& c : cases) {
        int segment = -1;
        ky3DSplineExpectNear(spline.interpolate(c.u, &segment), c.point, "by length");
        EXPECT_EQ(segment, c.segment) << c.u;
    }
}

TEST(Ky3DSpline, NearestSamples)
{
    Ky3DSpline spline;
    int segment = -1;
    const KyVec3 beyond = spline.nearestPoint(KyVec3(0, 5, 0), &segment);
    EXPECT_EQ(segment, 0);
    ky3DSplineExpectNear(beyond, spline.interpolate(0.999f, nullptr), "beyond the end");
    EXPECT_LT(beyond.y, 1.0f) << "the last point is not a candidate";

    segment = -1;
    EXPECT_EQ(spline.nearestPoint(KyVec3(0, -3, 0), &segment), KyVec3(0, 0, 0));
    EXPECT_EQ(segment, -1) << "the first point stays best: no segment written";

    // A line across the middle of the curve, parallel to x: the sample nearest to y = 0.5 is
    // the one at u = 0.5.
    const KyLine3 across(KyVec3(-1, 0.5f, 2), KyVec3(1, 0.5f, 2));
    segment = -1;
    const KyVec3 nearLine = spline.nearestPoint(across, &segment);
    EXPECT_EQ(segment, 0);
    ky3DSplineExpectNear(nearLine, KyVec3(0, 0.5f, 0), "nearest to the line");
    float bestDistance = 1e9f;
    for (int i = 0; i < 1000; ++i) {
        float t = 0;
        bestDistance = std::min(bestDistance, across.minDistance(spline.interpolate(i / 1000.0f, nullptr), t, false));
    }
    float t = 0;
    EXPECT_EQ(across.minDistance(nearLine, t, false), bestDistance);
    spline.nearestPoint(across, nullptr);

    // On a curve of two straight segments, the segment of the sample taken.
    Ky3DSplineShaped two;
    two.insertPoint(KyVec3(0, 1, 3), -1);
    two.setMode(0, 0);
    two.setMode(1, 0);
    struct
    {
        KyVec3 p;
        KyVec3 nearest;
        int segment;
    } const cases[] = {{{1, 0.5f, 0}, {0, 0.5f, 0}, 0}, {{1, 1, 2.5f}, {0, 1, 2.5f}, 1}};
    for (const auto& c : cases) {
        segment = -1;
        ky3DSplineExpectNear(two.nearestPoint(c.p, &segment), c.nearest, "two segments");
        EXPECT_EQ(segment, c.segment) << c.segment;
        segment = -1;
        two.nearestPoint(KyLine3(c.p, c.p + KyVec3(1, 0, 0)), &segment);
        EXPECT_EQ(segment, c.segment) << "to a line, " << c.segment;
    }
}
