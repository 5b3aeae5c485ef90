#pragma once

#include "base/kycoreexport.h"
#include "base/kypnt3.h"
#include "base/kyvec3.h"

// One rotator's work on a mesh, read from the scene once and then run over the flat vertex array:
// it touches nothing but its own values and the arrays it points at, so passes of independent
// meshes may run on other threads while the scene stands still.
struct KYCORE_EXPORT KyPoserJointPass
{
    enum Kernel { Nothing, Plain, Bulge, Curve };

    Kernel kernel = Nothing;
    bool inverse = false;
    // The driver is the node being deformed: the node's own rotation is divided out.
    bool ownDriver = false;

    // Per axis X, Y, Z: the weights and how many there are (vertices past them weigh 0), or null
    // and the weight every vertex takes.
    const unsigned short* weights[3] = {nullptr, nullptr, nullptr};
    int weightCount[3] = {0, 0, 0};
    float defaultWeight[3] = {0.0f, 0.0f, 0.0f};
    const float* bulgeWeights[3] = {nullptr, nullptr, nullptr};
    int bulgeCount[3] = {0, 0, 0};
    float bulgeFactor[3] = {0.0f, 0.0f, 0.0f};
    float angle[3] = {0.0f, 0.0f, 0.0f};
    KyVec3 axisVector[3];
    int order[3] = {0, 1, 2};
    int pairedAxis = -1;
    // The pivot of another driver, in the node's frame.
    KyVec3 offset;
    // The driver's local rotation x, y, z, w.
    double localRot[4] = {0.0, 0.0, 0.0, 1.0};

    // The curve: the segment from the origin to curveSegment, bent onto the Hermite curve from 0
    // with tangent curveM0 to curveP1 with tangent curveM1.
    KyVec3 curveSegment;
    KyVec3 curveP1;
    KyVec3 curveM0;
    KyVec3 curveM1;

    void run(KyPnt3* vertices, int count) const;

private:
    void runPlain(KyPnt3* vertices, int count) const;
    void runBulge(KyPnt3* vertices, int count) const;
    void runCurve(KyPnt3* vertices, int count) const;
};
