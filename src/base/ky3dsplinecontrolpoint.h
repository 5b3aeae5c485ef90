#pragma once

#include "base/kyvec3.h"

// One control point of a 3D spline, with the shape of the segment that starts at it. Tangent mode
// 0 makes that segment straight, 1 takes the stored tangents, 2 derives the tangents from the
// tension, continuity and bias held in startTangent.
struct Ky3DSplineControlPoint
{
    enum TangentMode { Linear = 0, Stored = 1, TensionContinuityBias = 2 };

    Ky3DSplineControlPoint() = default;
    explicit Ky3DSplineControlPoint(const KyVec3& p)
        : position(p)
    {
    }

    KyVec3 position;
    // Mode 1: the tangent at this point; mode 2: tension, continuity and bias, in that order.
    float startTangent[3] = {0.0f, 0.0f, 0.0f};
    // Mode 1: the tangent at the next point.
    KyVec3 endTangent;
    // The straight distance to the next point; 0 for the last one.
    float segmentLength = 0.0f;
    int tangentMode = TensionContinuityBias;

    bool operator==(const Ky3DSplineControlPoint& other) const
    {
        return position == other.position && startTangent[0] == other.startTangent[0]
            && startTangent[1] == other.startTangent[1] && startTangent[2] == other.startTangent[2]
            && endTangent == other.endTangent && segmentLength == other.segmentLength
            && tangentMode == other.tangentMode;
    }
};
