#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyvec3.h"

#include <memory>

class KyLine3;
class Ky3DSplineControlPointList;
struct Ky3DSplineControlPoint;

// A curve through control points in space, made of cubic Hermite segments. It is evaluated per
// segment or by a fraction of its chord length (the sum of the straight segment lengths), and
// finds its sampled point nearest to a point or a line. It always has at least two points; none
// are ever removed. Not stored in files.
class KYCORE_EXPORT Ky3DSpline : public KyBase
{
    Q_OBJECT
public:
    Ky3DSpline();
    ~Ky3DSpline() override;

    int getNumPoints() const;
    // A bad index warns and gives the first point's position.
    KyVec3 getPoint(int i) const;
    // The point starts afresh at p: tangents and parameters cleared, tension mode.
    void movePoint(const KyVec3& p, int i);
    // Before point i; an index outside the points appends.
    void insertPoint(const KyVec3& p, int i);

    // The point at t (0 to 1) along one segment.
    KyVec3 interpolate(float t, int segment) const;
    // The point at the fraction u of the total length; the segment used goes to *segment when
    // the point is inside the curve.
    KyVec3 interpolate(float u, int* segment) const;
    // The sample, out of the first point and 999 evenly spaced fractions of the length, nearest
    // to p or to the line (the last point is not among them).
    KyVec3 nearestPoint(const KyVec3& p, int* segment) const;
    KyVec3 nearestPoint(const KyLine3& line, int* segment) const;

signals:
    void splineChanged();

protected:
    // For subclasses that shape segments: the tangent modes and tangents of the points. Positions
    // are changed only through movePoint and insertPoint, which keep the lengths up to date.
    Ky3DSplineControlPointList& getControlPoints();

private:
    void updateLength();
    KyVec3 startingTangent(int i, const Ky3DSplineControlPoint* points) const;
    KyVec3 endingTangent(int i, const Ky3DSplineControlPoint* points) const;
    template <class Distance>
    KyVec3 nearestSample(Distance distance, int* segment) const;

    struct Private;
    std::unique_ptr<Private> d;
};
