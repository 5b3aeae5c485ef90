#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QtGlobal>

// One polygon of the polygon sorter's tree, with the plane n · p = d it lies in and the polygons
// in front of and behind that plane. The corner arrays hold n × 3 positions, n × 3 normals and
// n × 2 texture coordinates. The sorter that made a face owns it, its arrays and its children,
// and frees them all at once: a tree can be as deep as it has faces (layered hair, cloth), too
// deep to walk down by recursion.
struct KYCORE_EXPORT KyBSPFace
{
    // The plane through the first three points: the normal of (p1 − p0) × (p2 − p1), d = n · p1.
    // Collinear points, or fewer than three, give the zero plane, on which every point lies.
    void computePlane();
    // n · p − d.
    float distance(const float* p) const { return normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2] - d; }

    // Index into the sorter's material list: wider than the sixteen bits a frame needs, so that a
    // scene of more material groups than that cannot wrap it round.
    quint32 materialIndex = 0;
    quint16 numPoints = 0;
    float* positions = nullptr;
    float* normals = nullptr;
    float* uvs = nullptr;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float d = 0.0f;
    KyBSPFace* front = nullptr;
    KyBSPFace* back = nullptr;
};
