#pragma once

// What the node tests share: the application core of the float property tests (undo stack and
// scene), a node whose protected operations the cases drive, a recorder of the hierarchy
// signals, and comparisons of the math types.

#include "kyapptestcore.h"
#include "kyfloatpropertytest.h"

#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "elements/kynode.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using KyNodeCase = KyFloatPropertyCase;

class KyTestNode : public KyNode
{
    Q_OBJECT
public:
    KyTestNode() = default;
    using KyNode::calcLocalTransform;
    using KyNode::setNodeParent;
};

// Writes the hierarchy signals of the nodes as text, "<sender>.<signal>(<arguments>)", naming
// nodes by their object names and null as "-".
void kyNodeRecord(KyAppSignalRecorder& recorder, std::initializer_list<KyNode*> nodes);

// The columns of a rotation, a scale matrix's images of the unit axes.
KyVec3 kyNodeTurn(const KyQuat& rot, int axis);
KyVec3 kyNodeAxisImage(const KyMatrix3& m, int axis);

// Writes bytes to a file of that name among the test files and gives its path; empty when it
// could not be written.
QString kyNodeWriteFile(const QString& name, const QByteArray& bytes);

::testing::AssertionResult kyNodeNear(const KyVec3& got, const KyVec3& want, double tolerance);
// The same rotation: the images of the three unit axes agree.
::testing::AssertionResult kyNodeSameTurn(const KyQuat& got, const KyQuat& want, double tolerance);

// Writes whatever its writer writes, under the class identifier of nodes: the built-in factory
// comes first, so what is read back is a real node with exactly the sections a test forges.
class KyNodeForger : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyNodeForger() = default;
    std::function<void(KyOutFile*)> writer;
    void save(KyOutFile* file) const override;
};
