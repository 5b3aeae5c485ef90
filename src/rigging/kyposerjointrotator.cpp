/*
 * Turns the current pose of one driver bone, and the weight maps of the parameters that claim its
 * axes, into a self-contained pass and runs it over a mesh. prepare() reads axes and angles first,
 * then the claims, then picks the kernel, which depends on those claims. apply() and
 * applyInverse() share run() and differ only in direction. The pose is read afresh each time, so
 * the inverse matches an earlier apply() only while driver and weights stay unchanged.
 */
#include "rigging/kyposerjointrotator.h"

#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "elements/kybone.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposerjointparam.h"
#include "rigging/kyposerjointpass.h"
#include "rigging/kyweightmap.h"
#include "shapes/kyvertexmesh.h"

namespace {

constexpr float kyRotatorDegrees = 0.01745329052209854f;
constexpr float kyRotatorTwoPi = 6.2831854820251465f;

} // namespace

KyPoserJointRotator::KyPoserJointRotator(KyBone* driver)
    : m_driver(driver)
{
    if (!driver)
        qWarning("NULL driver for joint parameters in KyPoserJointRotator::KyPoserJointRotator()");
}

bool KyPoserJointRotator::prepare(KyNode& node, bool inverse, KyPoserJointPass& pass) const
{
    // A reused pass must not keep old weights or a pivot. The kernel stays Nothing until
    // preparation succeeds, so running a refused pass does nothing.
    pass = KyPoserJointPass();
    pass.inverse = inverse;
    if (!g_applyRotationParams || !m_driver)
        return false;
    pass.ownDriver = static_cast<KyNode*>(m_driver) == &node;
    // An unclaimed axis turns fully when the node drives itself, matching the local rotation the
    // kernels divide out; under another driver it stays still.
    for (float& w : pass.defaultWeight)
        w = pass.ownDriver ? 1.0f : 0.0f;
    const KyQuat o = m_driver->getOrientation();
    pass.axisVector[0] = o.multVec(KyVec3(1.0f, 0.0f, 0.0f));
    pass.axisVector[1] = o.multVec(KyVec3(0.0f, 1.0f, 0.0f));
    pass.axisVector[2] = o.multVec(KyVec3(0.0f, 0.0f, 1.0f));
    const KyQuat l = m_driver->getLocalRot();
    if (!m_driver->getFollowBone()) {
        pass.angle[0] = float(m_driver->getXRotControl()->getValue() * kyRotatorDegrees);
        pass.angle[1] = float(m_driver->getYRotControl()->getValue() * kyRotatorDegrees);
        pass.angle[2] = float(m_driver->getZRotControl()->getValue() * kyRotatorDegrees);
    } else {
        KyVec3 axis;
        float angle = 0.0f;
        l.getValue(axis, angle);
        KyQuat turned;
        // Carries the axis into the driver's own frame, so the angles refer to the axes in
        // axisVector. They are used as radians, without the degree factor above.
        turned.setValue(KyQuat(-o.x, -o.y, -o.z, o.w).multVec(axis), angle);
        KyVec3 angles;
        turned.getValue(m_driver->getRotationOrder(), angles);
        pass.angle[0] = angles.x;
        pass.angle[1] = angles.y;
        pass.angle[2] = angles.z;
    }
    if (!m_driver->getRotationOrder().getAxisOrder(pass.order[0], pass.order[1], pass.order[2]))
        return false;
    pass.localRot[0] = l.x;
    pass.localRot[1] = l.y;
    pass.localRot[2] = l.z;
    pass.localRot[3] = l.w;

    for (KyPoserJointParam* param : m_params) {
        const KyWeightMap* map = param->getWeights(node);
        const unsigned short* weights = map->getWeights();
        const int count = map->getNumWeights();
        // A later parameter on the same axis replaces the earlier map. The constant weight drops
        // to 0, so a map without an array does not leave the axis at full weight.
        const auto claim = [&](int k) {
            pass.weights[k] = weights;
            pass.weightCount[k] = count;
            pass.defaultWeight[k] = 0.0f;
        };
        switch (param->getAxis()) {
        case KyPoserJointParam::X:
        case KyPoserJointParam::Y:
        case KyPoserJointParam::Z: {
            const int k = int(param->getAxis());
            claim(k);
            pass.bulgeWeights[k] = nullptr;
            pass.bulgeFactor[k] = 0.0f;
            if (auto* bend = qobject_cast<KyPoserBendParam*>(param)) {
                if (pass.angle[k] != 0.0f) {
                    pass.bulgeWeights[k] = pass.angle[k] > 0.0f ? bend->getPosBulgeWeights() : bend->getNegBulgeWeights();
                    pass.bulgeCount[k] = bend->getNumBulgeWeights();
                    // The share of a full turn: 90 degrees gives 1.5708 / 6.2832 = 0.25, so a
                    // bulge weight of 0.2 moves a vertex by 0.05.
                    pass.bulgeFactor[k] = std::fabs(pass.angle[k]) / kyRotatorTwoPi;
                }
            }
            break;
        }
        case KyPoserJointParam::XY:
            claim(0);
            claim(1);
            pass.pairedAxis = 2;
            break;
        case KyPoserJointParam::XZ:
            claim(0);
            claim(2);
            pass.pairedAxis = 1;
            break;
        case KyPoserJointParam::YZ:
            claim(1);
            claim(2);
            pass.pairedAxis = 0;
            break;
        }
    }
    if (pass.pairedAxis < 0 && !pass.weights[0] && !pass.weights[1] && !pass.weights[2])
        return false;

    if (pass.pairedAxis >= 0) {
        if (inverse || !g_applyCurveParams)
            return false;
        if (!pass.ownDriver) {
            qWarning("Curve parameter applied to wrong node!");
            return false;
        }
        // The axis outside the pair turns at full weight unless a parameter claims it.
        if (!pass.weights[pass.pairedAxis])
            pass.defaultWeight[pass.pairedAxis] = 1.0f;
        const KyVec3 s = node.getEndPoint() - node.getOrigin();
        const KyVec3 ls = l.multVec(s);
        pass.curveSegment = s;
        pass.curveP1 = ls;
        // The start tangent lies midway between the unturned and turned segment: for s = (0, 1, 0)
        // and l a quarter turn about Z, ls is (-1, 0, 0) and curveM0 is (-0.5, 0.5, 0). Without a
        // parent it follows s.
        pass.curveM0 = node.getNodeParent() ? s * 0.5f + ls * 0.5f : s;
        if (node.getNumNodeChildren() < 1) {
            pass.curveM1 = ls;
        } else {
            const KyQuat lc = node.getNodeChild(0)->getLocalRot();
            // The child's rotation is relative to this node, so the mean is formed before l turns
            // it. An unturned child gives ls, as having no child does.
            pass.curveM1 = l.multVec(s * 0.5f + lc.multVec(s) * 0.5f);
        }
        pass.kernel = KyPoserJointPass::Curve;
        return true;
    }
    bool bulges = false;
    for (const float* b : pass.bulgeWeights)
        bulges = bulges || b;
    pass.kernel = g_applyBulges && bulges ? KyPoserJointPass::Bulge : KyPoserJointPass::Plain;
    if (!pass.ownDriver)
        pass.offset = node.getLocalScale() * (m_driver->getOrigin() - node.getOrigin());
    return true;
}

void KyPoserJointRotator::run(KyVertexMesh& mesh, KyNode& node, bool inverse) const
{
    KyPoserJointPass pass;
    // Comes before the vertex array is requested, so a refused pass leaves the mesh unmarked.
    if (!prepare(node, inverse, pass))
        return;
    const int count = mesh.getNumVertices();
    pass.run(mesh.setVertexArray(count), count);
    mesh.markChanged();
}

void KyPoserJointRotator::apply(KyVertexMesh& mesh, KyNode& node) const
{
    run(mesh, node, false);
}

void KyPoserJointRotator::applyInverse(KyVertexMesh& mesh, KyNode& node) const
{
    run(mesh, node, true);
}
