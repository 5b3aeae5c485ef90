/*
 * Keeps a list of control points and evaluates a curve through them, within one segment or at a
 * fraction of the summed straight distances. Moving or inserting a point rebuilds the cached
 * lengths before signalling, so a listener can evaluate the curve at once. Evaluation by fraction
 * walks those lengths to find a segment and hands the rest to the per-segment form, which asks the
 * tangent helpers for its slopes. The nearest-point searches sample that same path.
 */
#include "base/ky3dspline.h"

#include "base/ky3dsplinecontrolpointlist.h"
#include "base/kyline3.h"

#include <new>

struct Ky3DSpline::Private
{
    Ky3DSplineControlPointList points;
};

Ky3DSpline::Ky3DSpline()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->points.append(Ky3DSplineControlPoint(KyVec3(0.0f, 0.0f, 0.0f)));
    d->points.append(Ky3DSplineControlPoint(KyVec3(0.0f, 1.0f, 0.0f)));
    updateLength();
}

Ky3DSpline::~Ky3DSpline() = default;

int Ky3DSpline::getNumPoints() const
{
    return d->points.count();
}

KyVec3 Ky3DSpline::getPoint(int i) const
{
    return d->points[i].position;
}

void Ky3DSpline::movePoint(const KyVec3& p, int i)
{
    // A rejected index leaves the points and lengths as they are and emits no signal.
    if (i < 0 || i >= d->points.count()) {
        qWarning("Index out of range in Ky3DSpline::movePoint()");
        return;
    }
    d->points[i] = Ky3DSplineControlPoint(p);
    updateLength();
    emit splineChanged();
}

void Ky3DSpline::insertPoint(const KyVec3& p, int i)
{
    if (i < 0 || i >= d->points.count())
        d->points.append(Ky3DSplineControlPoint(p));
    else
        d->points.insert(i, Ky3DSplineControlPoint(p));
    updateLength();
    emit splineChanged();
}

KyVec3 Ky3DSpline::interpolate(float t, int segment) const
{
    const Ky3DSplineControlPoint* points = d->points.getValues();
    const int n = d->points.count();
    // These two exits also guard the reads below: past them segment + 1 is a valid index, which
    // the tangent helpers rely on for their neighbours.
    if (segment < 0)
        return points[0].position;
    if (segment >= n - 1)
        return points[n - 1].position;

    const Ky3DSplineControlPoint& start = points[segment];
    const KyVec3& p0 = start.position;
    const KyVec3& p1 = points[segment + 1].position;
    if (start.tangentMode == Ky3DSplineControlPoint::Linear)
        return (1.0f - t) * p0 + t * p1;

    KyVec3 t0, t1;
    if (start.tangentMode == Ky3DSplineControlPoint::TensionContinuityBias) {
        t0 = startingTangent(segment, points);
        t1 = endingTangent(segment + 1, points);
    } else {
        t0 = KyVec3(start.startTangent[0], start.startTangent[1], start.startTangent[2]);
        t1 = start.endTangent;
    }
    // At t = 0.5 the Hermite weights are 0.5, 0.5, 0.125 and -0.125. With both tangents zero, as
    // on the initial two points, t = 0.25 gives y = 0.15625, so equal steps in t are not equal
    // distances.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p0 + (3.0f * t2 - 2.0f * t3) * p1
        + (t3 - 2.0f * t2 + t) * t0 + (t3 - t2) * t1;
}

KyVec3 Ky3DSpline::interpolate(float u, int* segment) const
{
    const Ky3DSplineControlPoint* points = d->points.getValues();
    const int n = d->points.count();
    // *segment stays unwritten at both ends, so a caller that reads it must set it beforehand.
    if (u <= 0.0f)
        return points[0].position;
    if (u >= 1.0f)
        return points[n - 1].position;

    const float distance = u * d->points.getTotalLength();
    float walked = 0.0f;
    // With segment lengths 1 and 3, u = 0.5 gives distance 2: segment 0 reaches 1, segment 1
    // reaches 4, so the point lies in segment 1 at t = (2 - 1) / 3.
    for (int k = 0; k < n; ++k) {
        const float reached = walked + points[k].segmentLength;
        // Taking equality first keeps a zero length out of the division below: if all points
        // coincide, reached and distance are both 0 and the next point is returned.
        if (reached == distance) {
            if (segment)
                *segment = k;
            return points[k + 1].position;
        }
        if (reached > distance) {
            if (segment)
                *segment = k;
            return interpolate((distance - walked) / points[k].segmentLength, k);
        }
        walked = reached;
    }
    // Only a fraction that is not a number walks off the end.
    if (segment)
        *segment = n;
    return points[n - 1].position;
}

template <class Distance>
KyVec3 Ky3DSpline::nearestSample(Distance distance, int* segment) const
{
    KyVec3 best = d->points.getValues()[0].position;
    float bestDistance = distance(best);
    for (int i = 1; i < 1000; ++i) {
        int sampleSegment = 0;
        const KyVec3 q = interpolate(float(i) / 1000.0f, &sampleSegment);
        const float qDistance = distance(q);
        // The strict comparison keeps the earliest sample on a tie; if the first point stays
        // nearest, *segment is not written.
        if (qDistance < bestDistance) {
            best = q;
            bestDistance = qDistance;
            if (segment)
                *segment = sampleSegment;
        }
    }
    return best;
}

KyVec3 Ky3DSpline::nearestPoint(const KyVec3& p, int* segment) const
{
    return nearestSample([&p](const KyVec3& q) { return (p - q).length(); }, segment);
}

KyVec3 Ky3DSpline::nearestPoint(const KyLine3& line, int* segment) const
{
    return nearestSample(
        [&line](const KyVec3& q) {
            float t = 0.0f;
            return line.minDistance(q, t, false);
        },
        segment);
}

Ky3DSplineControlPointList& Ky3DSpline::getControlPoints()
{
    return d->points;
}

KyVec3 Ky3DSpline::startingTangent(int i, const Ky3DSplineControlPoint* points) const
{
    if (i < 1)
        return KyVec3();
    const Ky3DSplineControlPoint& point = points[i];
    const KyVec3 in = point.position - points[i - 1].position;
    switch (points[i - 1].tangentMode) {
    case Ky3DSplineControlPoint::TensionContinuityBias: {
        const float a = point.startTangent[0], c = point.startTangent[1], b = point.startTangent[2];
        const KyVec3 out = points[i + 1].position - point.position;
        // With all three parameters 0 this is the mean of both chords: in (0, 1, 0) and out (1, 0,
        // 0) give (0.5, 0.5, 0). A tension of 1 gives a zero tangent.
        return ((1.0f - a) * (1.0f + b) * (1.0f + c) / 2.0f) * in
            + ((1.0f - a) * (1.0f - b) * (1.0f - c) / 2.0f) * out;
    }
    case Ky3DSplineControlPoint::Stored:
        return points[i - 1].endTangent;
    case Ky3DSplineControlPoint::Linear:
        return in;
    default:
        return KyVec3();
    }
}

KyVec3 Ky3DSpline::endingTangent(int i, const Ky3DSplineControlPoint* points) const
{
    if (i + 1 >= d->points.count())
        return KyVec3();
    const Ky3DSplineControlPoint& point = points[i];
    const KyVec3 out = points[i + 1].position - point.position;
    switch (points[i + 1].tangentMode) {
    case Ky3DSplineControlPoint::TensionContinuityBias: {
        const float a = point.startTangent[0], c = point.startTangent[1], b = point.startTangent[2];
        const KyVec3 in = point.position - points[i - 1].position;
        // Continuity enters with the opposite sign from startingTangent(), so a nonzero value can
        // make the arriving and leaving tangents differ and put a corner at the point.
        return ((1.0f - a) * (1.0f + b) * (1.0f - c) / 2.0f) * in
            + ((1.0f - a) * (1.0f - b) * (1.0f + c) / 2.0f) * out;
    }
    case Ky3DSplineControlPoint::Stored: {
        const float* t = points[i + 1].startTangent;
        return KyVec3(t[0], t[1], t[2]);
    }
    case Ky3DSplineControlPoint::Linear:
        return out;
    default:
        return KyVec3();
    }
}

void Ky3DSpline::updateLength()
{
    Ky3DSplineControlPoint* points = d->points.getValuesUnlocked();
    const int n = d->points.count();
    float total = 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        points[k].segmentLength = (points[k + 1].position - points[k].position).length();
        total += points[k].segmentLength;
    }
    // The last point has no next one, and its 0 adds nothing to the walk in interpolate(). This
    // write needs at least one point, which the constructor provides.
    points[n - 1].segmentLength = 0.0f;
    d->points.setTotalLength(total);
}
