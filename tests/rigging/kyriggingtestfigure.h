#pragma once

// The fixtures of the joint cases: bones of a small figure in the scene, each with an object whose
// shape holds a test mesh, the independent weight reference run through Debian's python3, and
// the comparison of point sets.

#include "base/kyquat.h"
#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <vector>

class KyBone;
class KyPoserJoint;
class KyTestShape;

class KyRigTestFigure
{
public:
    // A bone in the scene under parent (or at the top), with an object over the points; no
    // points gives an object without a shape.
    KyBone* addBone(const QString& name, KyBone* parent, const KyVec3& origin, const KyVec3& end,
                    const std::vector<KyVec3>& points = {});
    // The bone's object with a joint appended to its stack.
    KyPoserJoint* addJoint(KyBone* bone);
    static KyTestShape* shapeOf(KyBone* bone);
    // The shape's modifiable copy, as the object's build starts from it: moved by minus the
    // bone's origin.
    static KyTSharedPointer<KyVertexMesh> localMesh(KyBone* bone);
    static std::vector<KyVec3> points(const KyVertexMesh& mesh);
};

// Points on rings around each axis of the frame at (center, orientation): every 30 degrees, at a
// few radii and heights along the axis, and on the axis itself.
std::vector<KyVec3> kyRigRingPoints(const KyVec3& center, const KyQuat& orientation, int axis);

// The reference's results for the cases, in order; empty with a test failure when it did not run.
QJsonArray kyRigReference(const QJsonArray& cases);
QJsonArray kyRigJson(const KyVec3& v);
QJsonArray kyRigJson(const KyQuat& q);
QJsonArray kyRigJson(const std::vector<KyVec3>& points);

// Every point within tolerance of its peer.
::testing::AssertionResult kyRigNear(const std::vector<KyVec3>& got, const std::vector<KyVec3>& want, float tolerance);
