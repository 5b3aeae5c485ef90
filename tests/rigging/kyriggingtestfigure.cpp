/*
 * Builds small figures of bones for the joint tests and checks point sets against an outside
 * reference. addBone puts a bone into kyScene with an object and, when points are given, a shape
 * over their mesh; addJoint, shapeOf and localMesh then reach the joint stack and the mesh through
 * that object. kyRigReference passes cases to a python script and takes its results back through
 * two JSON files in the test home, with the kyRigJson overloads turning vectors, quaternions and
 * point lists into arrays for such cases. kyRigNear compares two point lists position by position,
 * so both must be in the same order.
 */
#include "kyriggingtestfigure.h"

#include "kyshapetestobjects.h"
#include "kytesthome.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "rigging/kyposerjoint.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <cmath>

KyBone* KyRigTestFigure::addBone(const QString& name, KyBone* parent, const KyVec3& origin, const KyVec3& end,
                                 const std::vector<KyVec3>& points)
{
    auto* bone = new KyBone();
    bone->setObjectName(name);
    kyScene->addNode(bone);
    if (parent)
        parent->addNodeChild(bone);
    bone->setOrigin(origin);
    bone->setEndPoint(end);
    auto* object = new KyObject();
    bone->setObject(object);
    if (!points.empty()) {
        auto* shape = new KyTestShape();
        shape->setObjectName(name);
        shape->setMesh(kyTestMesh(points));
        object->addShape(shape);
    }
    return bone;
}

KyPoserJoint* KyRigTestFigure::addJoint(KyBone* bone)
{
    auto* joint = new KyPoserJoint();
    bone->getObject()->addModifier(joint);
    return joint;
}

KyTestShape* KyRigTestFigure::shapeOf(KyBone* bone)
{
    // The cast gives null when the current shape is of another class or there is none.
    return qobject_cast<KyTestShape*>(bone->getObject()->getCurrentShape());
}

KyTSharedPointer<KyVertexMesh> KyRigTestFigure::localMesh(KyBone* bone)
{
    // shapeOf's result is used unchecked, so the bone must have been added with points.
    KyTSharedPointer<KyVertexMesh> mesh(shapeOf(bone)->getModifiableGeom(false));
    // With an origin of (0, 2, 0) the mesh point (0, 3, 0) becomes (0, 1, 0).
    mesh->translate(-bone->getOrigin());
    return mesh;
}

std::vector<KyVec3> KyRigTestFigure::points(const KyVertexMesh& mesh)
{
    std::vector<KyVec3> result;
    for (int i = 0; i < mesh.getNumVertices(); ++i)
        result.push_back(mesh.getVertex(i));
    return result;
}

std::vector<KyVec3> kyRigRingPoints(const KyVec3& center, const KyQuat& orientation, int axis)
{
    std::vector<KyVec3> result;
    // The two directions across the axis, in cyclic order: axis 0 gives 1 and 2, axis 2 gives 0
    // and 1.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float along : {-0.6f, 0.0f, 0.9f}) {
        for (float radius : {0.4f, 1.1f, 2.3f}) {
            for (int step = -6; step < 6; ++step) {
                // The factor is pi/6, so steps -6 to 5 go round the circle once. The extra 0.1
                // radian keeps the points off the u and v axes themselves.
                const float angle = float(step) * 0.5235988f + 0.1f;
                float p[3];
                p[axis] = along;
                p[u] = radius * std::cos(angle);
                p[v] = radius * std::sin(angle);
                // The point is turned about the frame's own origin first and moved to the center
                // afterwards; the other order would swing the center round too.
                result.push_back(orientation.multVec(KyVec3(p[0], p[1], p[2])) + center);
            }
        }
        float p[3] = {0.0f, 0.0f, 0.0f};
        // One point on the axis for each height, 0.05 past its rings: -0.55, 0.05 and 0.95. With
        // 36 ring points per height a call returns 111 points.
        p[axis] = along + 0.05f;
        result.push_back(orientation.multVec(KyVec3(p[0], p[1], p[2])) + center);
    }
    return result;
}

QJsonArray kyRigReference(const QJsonArray& cases)
{
    const QString in = KyTestHome::path() + QStringLiteral("/weights.json");
    const QString out = KyTestHome::path() + QStringLiteral("/weights_out.json");
    QFile inFile(in);
    if (!inFile.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write the cases";
        return {};
    }
    inFile.write(QJsonDocument(QJsonObject{{"cases", cases}}).toJson(QJsonDocument::Compact));
    // Closing writes out the buffered data, so the python process finds the whole file.
    inFile.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/rigging/kyjointweights_oracle.py"), in, out});
    // A process that could not start, or that runs past 60 seconds, also ends here, because
    // waitForFinished returns false for both.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "the reference failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    QFile outFile(out);
    if (!outFile.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the reference wrote nothing";
        return {};
    }
    return QJsonDocument::fromJson(outFile.readAll()).object().value("results").toArray();
}

QJsonArray kyRigJson(const KyVec3& v)
{
    return QJsonArray{v.x, v.y, v.z};
}

QJsonArray kyRigJson(const KyQuat& q)
{
    return QJsonArray{q.x, q.y, q.z, q.w};
}

QJsonArray kyRigJson(const std::vector<KyVec3>& points)
{
    QJsonArray result;
    for (const KyVec3& p : points)
        result.append(kyRigJson(p));
    return result;
}

::testing::AssertionResult kyRigNear(const std::vector<KyVec3>& got, const std::vector<KyVec3>& want, float tolerance)
{
    // The sizes are compared first because the loop uses got's positions to index want.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " points instead of " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        // The negated test makes a NaN distance fail, since NaN <= tolerance is false; a plain >
        // would let it through.
        if (!((got[i] - want[i]).length() <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "point " << i << ": " << got[i].x << " " << got[i].y << " " << got[i].z << " instead of "
                   << want[i].x << " " << want[i].y << " " << want[i].z;
        }
    }
    return ::testing::AssertionSuccess();
}
