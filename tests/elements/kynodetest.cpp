/*
 * Turns the hierarchy signals of nodes into lines of text, and compares vectors and rotations
 * within a tolerance. Signals of all the recorded nodes go into one list, so a test sees their
 * order across nodes as well. Rotations are compared through the images of the unit axes, with the
 * vector comparison doing the work for each axis. A forger registered under a class number hands
 * its file to a function that the test sets.
 */
#include "kynodetest.h"
#include "kypropertytestclasses.h"

#include "base/kytclassfactory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cmath>

namespace {

QString kyNodeName(const KyNode* node)
{
    return node ? node->objectName() : QStringLiteral("-");
}

} // namespace

void kyNodeRecord(KyAppSignalRecorder& recorder, std::initializer_list<KyNode*> nodes)
{
    for (KyNode* node : nodes) {
        // The sender's name is copied here, so a node must have its object name before it is
        // recorded; the names of the arguments are read when the signal comes. The lambdas keep a
        // pointer into the recorder, and its context object ends the connections.
        const QString me = kyNodeName(node);
        QStringList* seen = &recorder.seen;
        QObject::connect(node, &KyNode::parentChanged, recorder.context(),
                         [seen, me](KyNode* n, KyNode* old, KyNode* now) {
                             seen->append(QStringLiteral("%1.parentChanged(%2,%3,%4)")
                                              .arg(me, kyNodeName(n), kyNodeName(old), kyNodeName(now)));
                         });
        QObject::connect(node, &KyNode::childAdded, recorder.context(), [seen, me](KyNode* child) {
            seen->append(QStringLiteral("%1.childAdded(%2)").arg(me, kyNodeName(child)));
        });
        QObject::connect(node, &KyNode::childRemoved, recorder.context(), [seen, me](KyNode* child) {
            seen->append(QStringLiteral("%1.childRemoved(%2)").arg(me, kyNodeName(child)));
        });
        QObject::connect(node, &KyNode::childListChanged, recorder.context(),
                         [seen, me] { seen->append(QStringLiteral("%1.childListChanged()").arg(me)); });
    }
}

KyVec3 kyNodeTurn(const KyQuat& rot, int axis)
{
    // The comparisons become 1 or 0, so axis 1 gives (0, 1, 0).
    return rot.multVec(KyVec3(axis == 0, axis == 1, axis == 2));
}

KyVec3 kyNodeAxisImage(const KyMatrix3& m, int axis)
{
    return m * KyVec3(axis == 0, axis == 1, axis == 2) - m * KyVec3();
}

QString kyNodeWriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = KyPropertyTestFiles::path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

::testing::AssertionResult kyNodeNear(const KyVec3& got, const KyVec3& want, double tolerance)
{
    // The largest component decides, not the length: errors of 0.09 on all three axes pass a
    // tolerance of 0.1, though the difference is about 0.16 long.
    const double error = std::max({std::fabs(got.x - want.x), std::fabs(got.y - want.y), std::fabs(got.z - want.z)});
    if (std::isfinite(error) && error <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

::testing::AssertionResult kyNodeSameTurn(const KyQuat& got, const KyQuat& want, double tolerance)
{
    // A quaternion and its negative turn the axes alike, so they pass as the same, which a
    // comparison of their components would not allow.
    for (int axis = 0; axis < 3; ++axis) {
        ::testing::AssertionResult same = kyNodeNear(kyNodeTurn(got, axis), kyNodeTurn(want, axis), tolerance);
        if (!same)
            return same << " for axis " << axis;
    }
    return ::testing::AssertionSuccess();
}

namespace {

const KyTClassFactory<KyNodeForger> kyNodeForgerFactory(816);

} // namespace

void KyNodeForger::save(KyOutFile* file) const
{
    // Calling an empty std::function throws, so a forger without a writer writes no section.
    if (writer)
        writer(file);
}
