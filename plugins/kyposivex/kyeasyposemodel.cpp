/*
 * Mirrors a figure's bones as ODE bodies and joints, pulls one body towards a target and turns the
 * bones to match. build() makes the records with parents ahead of their children, and later passes
 * rely on that order. For a drag, activate() decides which bones move and which are held,
 * attachAll() ties the joints by those marks, and advance() steps the world and writes the pose
 * back. attachAll() takes its anchors from the bodies, so resync() has to come before it when the
 * bones have moved. A refused value surfaces as a KyOdeFault, which guarded() answers by tearing
 * the model down.
 */
#include "kyeasyposemodel.h"

#include "bonedynamicsset.h"
#include "kyeasyposedata.h"
#include "kyposivexworld.h"

#include "base/kybox3.h"
#include "base/kymatrix3.h"
#include "content/kyoutofmemory.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr float kyDegreesToModel = 0.017453292f;
// A range is narrowed so that a joint never rests against its stop.
constexpr float kyLimitShare = 0.9f;
// Further than this a handle still pulls the figure; the pull is at most this strong.
constexpr float kyArrivedDistance = 2.0f;
constexpr float kyStrongestPull = 75.0f;
// Stands in for a bone without pose data and for a stored stiffness that is negative or not
// finite.
constexpr float kyStiffnessWithoutData = 50.0f;
constexpr int kyGrowthStep = 8;
// The longest world step, in seconds: longer ones let the bodies fly apart.
constexpr float kyLongestStep = 1.0f;
// Lower than any stop, for the moment in which a joint's stops move past each other.
constexpr dReal kyBelowEveryStop = -1.0e6;

const KyVec3 kyUnitAxes[3] = {KyVec3(1.0f, 0.0f, 0.0f), KyVec3(0.0f, 1.0f, 0.0f), KyVec3(0.0f, 0.0f, 1.0f)};

KyFloatProperty* kyRotationControl(const KyBone* bone, int axis)
{
    switch (axis) {
    case 0:
        return bone->getXRotControl();
    case 1:
        return bone->getYRotControl();
    default:
        return bone->getZRotControl();
    }
}

KyVec3 kyToVec(const dReal* v)
{
    return KyVec3(float(v[0]), float(v[1]), float(v[2]));
}

bool kyFinite(const KyVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Finite also as the floats the bones take.
bool kyFinite(const dReal* v, int count)
{
    // The negated comparison also catches NaN, which compares false with anything. A double such
    // as 1e39 is finite but fails here, since a float ends near 3.4e38.
    for (int k = 0; k < count; ++k)
        if (!(std::fabs(v[k]) <= dReal(std::numeric_limits<float>::max())))
            return false;
    return true;
}

// ODE ends the process on a value that is not finite and on a rotation or an axis of no length:
// every value on its way there passes one of these, which refuse it instead.
[[noreturn]] void kyRefuse(const char* what)
{
    throw KyOdeFault(std::string(what) + " that is not finite", false);
}

void kyNeedFinite(const KyVec3& v, const char* what)
{
    if (!kyFinite(v))
        kyRefuse(what);
}

void kyNeedFinite(double value, const char* what)
{
    if (!std::isfinite(value))
        kyRefuse(what);
}

void kyNeedDirection(const KyVec3& v, const char* what)
{
    if (!kyFinite(v) || !(v.length() > 1e-6f))
        kyRefuse(what);
}

void kyNeedRotation(const dQuaternion q, const char* what)
{
    // The squared length is compared, so 1e-12 here means a length of 1e-6, the same bound that
    // kyNeedDirection() sets.
    if (!kyFinite(q, 4) || !(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] > 1e-12))
        kyRefuse(what);
}

// The tool's error reduction and constraint force mixing as the world can take them.
float kyErp(float erp)
{
    return std::isfinite(erp) && erp >= 0.0f && erp <= 1.0f ? erp : 0.5f;
}

float kyCfm(float cfm)
{
    return std::isfinite(cfm) && cfm >= 0.0f ? cfm : 0.0001f;
}

KyQuat kyConjugate(KyQuat q)
{
    q.invert();
    return q;
}

// The centre of the bone's own box, in the world: the centre handle. A bone without geometry has
// an empty box, whose centre is the bone's own origin.
KyVec3 kyBoxCentre(KyBone* bone)
{
    return bone->getWSTransform() * bone->getLocalBoundingBox().getCenter();
}

// The box's diagonal, which sizes the body's sphere of mass; 1 for a box that is empty or flat.
float kyMassSize(const KyBox3& box)
{
    const float size = box.getSize();
    return size > 0.0f && std::isfinite(size) ? size : 1.0f;
}

// The mean of the node children's world origins; false without children.
bool kyChildrenCentre(const KyNode* node, KyVec3& centre)
{
    const int count = node->getNumNodeChildren();
    // centre is left untouched here; both callers then take the bone's own box centre as its end.
    if (count == 0)
        return false;
    KyVec3 sum;
    for (int i = 0; i < count; ++i)
        sum += node->getNodeChild(i)->getWSPos();
    centre = sum / float(count);
    return true;
}

} // namespace

// After a false return m_records is empty, so record references and indices taken before the call
// are dead. Exceptions other than KyOdeFault pass through to the caller.
template <class Work>
bool KyEasyPoseModel::guarded(Work work)
{
    try {
        work();
        return true;
    } catch (const KyOdeFault& fault) {
        fail(fault);
        return false;
    }
}

void KyEasyPoseModel::fail(const KyOdeFault& fault)
{
    // The label is fetched first because tearDown() below clears m_figure.
    const QByteArray figure = m_figure ? m_figure->getLabel().toUtf8() : QByteArray();
    qWarning("The Kinetrope physics of the figure \"%s\" was torn down: %s. The figure keeps its last pose.",
             figure.constData(), fault.what());
    if (fault.isInWorld()) {
        // The bodies and joints stay with the world ODE failed in, which is not touched again.
        for (EpBodyData& record : m_records) {
            record.body = nullptr;
            record.joint = record.motor = record.pinBall = record.pinFixed = nullptr;
        }
        KyPosivexWorld::replace();
    }
    tearDown(Everything);
}

KyEasyPoseModel::KyEasyPoseModel() = default;

KyEasyPoseModel::~KyEasyPoseModel()
{
    tearDown(Everything);
}

// The inner turn stands on the left: product(local, parentWorld) gives the world rotation, which
// is why jointAngles() multiplies by the parent's inverse on the right.
KyQuat KyEasyPoseModel::product(const KyQuat& a, const KyQuat& b)
{
    KyQuat r = a;
    r *= b;
    return r;
}

// ODE keeps w in front while KyQuat takes it last, so no rotation at all is (1, 0, 0, 0) here and
// (0, 0, 0, 1) in fromOde()'s constructor call.
void KyEasyPoseModel::toOde(const KyQuat& q, dQuaternion out)
{
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

KyQuat KyEasyPoseModel::fromOde(const dReal* q)
{
    return KyQuat(q[1], q[2], q[3], q[0]);
}

void KyEasyPoseModel::computeLimits(const KyBone* bone, float lower[3], float upper[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        float minimum = -360.0f, maximum = 360.0f;
        const KyFloatProperty* control = kyRotationControl(bone, axis);
        if (control && control->isClamped()) {
            float lo = 0.0f, hi = 0.0f;
            control->getMinMax(lo, hi);
            // Limits that are no numbers hold nothing.
            if (std::isfinite(lo) && std::isfinite(hi)) {
                minimum = lo;
                maximum = hi;
            }
        }
        // A clamp of -30 to 90 degrees has its centre at 30 and a half width of 60; nine tenths of
        // that is 54, so the joint gets -24 to 84 degrees, in radians. An unclamped axis gets -324
        // to 324. Equal limits leave a half width of exactly 0, so lower and upper come out
        // identical, which makeJoint() tests for.
        const float a = minimum * kyDegreesToModel, b = maximum * kyDegreesToModel;
        const float centre = (a + b) * 0.5f, half = (b - a) * 0.5f;
        lower[axis] = centre - kyLimitShare * half;
        upper[axis] = centre + kyLimitShare * half;
    }
}

void KyEasyPoseModel::build(KySkeleton* figure)
{
    tearDown(Everything);
    m_figure = figure;
    if (!figure)
        return;
    // Depth first in child order; nodes that are not bones end their branch.
    struct Pending
    {
        KyNode* node;
        int parent;
    };
    // Children are pushed last to first so that they are popped in child order. A record is added
    // before its children are pushed, so a parent's index is smaller than its child's, and
    // activate() can read a parent's result in one forward pass.
    std::vector<Pending> stack;
    for (int i = figure->getNumNodeChildren() - 1; i >= 0; --i)
        stack.push_back({figure->getNodeChild(i), -1});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        auto* bone = qobject_cast<KyBone*>(next.node);
        if (!bone)
            continue;
        // Growth may move the records in memory, which is why parents are kept as indices and not
        // as pointers.
        if (m_records.size() == m_records.capacity())
            m_records.reserve(m_records.size() + kyGrowthStep);
        EpBodyData record;
        record.node = bone;
        record.parent = next.parent;
        if (next.parent >= 0) {
            m_records[size_t(next.parent)].childCount++;
            record.depth = m_records[size_t(next.parent)].depth + 1;
        }
        m_records.push_back(record);
        const int index = int(m_records.size()) - 1;
        for (int i = bone->getNumNodeChildren() - 1; i >= 0; --i)
            stack.push_back({bone->getNodeChild(i), index});
    }
    // The bodies and joints must all exist before attachRecords(), which ties a record to its
    // parent's body. At this point the records are active and none is anchored, so the whole
    // figure is jointed without pins. After a fault the model is left empty, with no figure.
    guarded([this]() {
        refreshPins();
        for (int i = 0; i < int(m_records.size()); ++i)
            makeBody(i);
        for (int i = 0; i < int(m_records.size()); ++i)
            makeJoint(i);
        attachRecords();
    });
}

void KyEasyPoseModel::tearDown(int what)
{
    // The levels are nested: Everything takes the bodies along and Bodies takes the joints along,
    // while the pins go on any call.
    const bool everything = what & Everything;
    const bool bodies = everything || (what & Bodies);
    const bool joints = bodies || (what & Joints);
    for (EpBodyData& record : m_records) {
        for (dJointID* pin : {&record.pinBall, &record.pinFixed}) {
            if (*pin)
                dJointDestroy(*pin);
            *pin = nullptr;
        }
        if (joints) {
            for (dJointID* joint : {&record.joint, &record.motor}) {
                if (*joint)
                    dJointDestroy(*joint);
                *joint = nullptr;
            }
        }
        // A child's joint may still refer to this body, as children come later in the list. ODE
        // merely detaches such a joint, and the loop destroys it on reaching the child.
        if (bodies && record.body) {
            dBodyDestroy(record.body);
            record.body = nullptr;
        }
    }
    if (everything) {
        m_records.clear();
        m_dragIndex = -1;
        m_topOfPath = -1;
        m_firstAnchoredAncestor = -1;
        m_pinChain = false;
        m_figure = nullptr;
    }
}

void KyEasyPoseModel::refreshPins()
{
    for (EpBodyData& record : m_records) {
        const KyEasyPoseData* data = KyEasyPoseData::find(record.node);
        record.pinned = data && data->isPinned();
    }
}

// Keeps the centre and end handles in the body's own frame, so that bodyHandlePoint() can follow
// them while the body turns. The body must already have the bone's rotation, since
// dBodyVectorFromWorld() works with the rotation the body has now.
void KyEasyPoseModel::computeOffsets(int index)
{
    EpBodyData& record = m_records[size_t(index)];
    KyBone* bone = record.node;
    const KyVec3 position = bone->getWSPos();
    const KyVec3 centre = kyBoxCentre(bone);
    kyNeedFinite(position, "a bone origin");
    kyNeedFinite(centre, "a bone centre");
    dVector3 local;
    const KyVec3 toCentre = centre - position;
    dBodyVectorFromWorld(record.body, toCentre.x, toCentre.y, toCentre.z, local);
    record.centreOffset = kyToVec(local);
    KyVec3 end;
    if (kyChildrenCentre(bone, end)) {
        kyNeedFinite(end, "a bone end");
        const KyVec3 toEnd = end - position;
        dBodyVectorFromWorld(record.body, toEnd.x, toEnd.y, toEnd.z, local);
        record.endOffset = kyToVec(local);
    } else {
        record.endOffset = record.centreOffset;
    }
    kyNeedFinite(record.centreOffset, "a centre offset");
    kyNeedFinite(record.endOffset, "an end offset");
}

// The bone's orientation is multiplied in so that the body's axes lie along the axes the bone
// turns about. jointAngles() and writeBack() take it out again with the conjugate, and the three
// must stay in step.
void KyEasyPoseModel::bodyRotationFromBone(int index, dQuaternion out) const
{
    const KyBone* bone = m_records[size_t(index)].node;
    toOde(product(bone->getOrientation(), bone->getWSRot()), out);
    kyNeedRotation(out, "a bone rotation");
}

void KyEasyPoseModel::makeBody(int index)
{
    EpBodyData& record = m_records[size_t(index)];
    if (record.body)
        dBodyDestroy(record.body);
    record.body = dBodyCreate(KyPosivexWorld::get());
    KyBone* bone = record.node;
    const KyVec3 position = bone->getWSPos();
    kyNeedFinite(position, "a bone origin");
    dBodySetPosition(record.body, position.x, position.y, position.z);
    dQuaternion q;
    bodyRotationFromBone(index, q);
    dBodySetQuaternion(record.body, q);
    computeOffsets(index);
    dMass mass;
    dMassSetZero(&mass);
    // The sphere call takes the mass as a density and the box diagonal as the radius;
    // dMassAdjust() then scales the total back to record.mass. The box therefore affects the
    // inertia alone: mass 1 and radius 2 give 0.4 * 1 * 4 = 1.6 about an axis.
    dMassSetSphere(&mass, record.mass, kyMassSize(bone->getLocalBoundingBox()));
    dMassAdjust(&mass, record.mass);
    dBodySetMass(record.body, &mass);
    dBodySetData(record.body, reinterpret_cast<void*>(qintptr(index)));
    // An item already on the bone is kept, as its pin and stiffness may have come with the scene.
    if (!bone->findDataItem(QStringLiteral("Kinetrope"))) {
        bone->addDataItem(
            kyMadeOrThrow(new (std::nothrow) KyEasyPoseData(BoneDynamicsSet::storeStiffnessFor(bone->getLabel()))));
    }
}

void KyEasyPoseModel::makeJoint(int index)
{
    EpBodyData& record = m_records[size_t(index)];
    computeLimits(record.node, record.lower, record.upper);
    if (record.parent < 0)
        return;
    int fixedAxes = 0;
    // Comparing floats for equality is sound here because computeLimits() gives identical values
    // for an axis whose limits coincide.
    for (int axis = 0; axis < 3; ++axis)
        fixedAxes += record.lower[axis] == record.upper[axis] ? 1 : 0;
    // With two or three locked axes one hinge is enough. Otherwise a ball joint holds the place
    // and a motor on three axes holds the angles and the stops. The choice is made here and
    // attach() does not repeat it, so a change in which axes are locked takes a new build().
    record.hinge = fixedAxes >= 2;
    const dWorldID world = KyPosivexWorld::get();
    if (record.hinge) {
        record.joint = dJointCreateHinge(world, nullptr);
    } else {
        record.joint = dJointCreateBall(world, nullptr);
        record.motor = dJointCreateAMotor(world, nullptr);
        dJointSetAMotorMode(record.motor, dAMotorUser);
        dJointSetAMotorNumAxes(record.motor, 3);
    }
}

void KyEasyPoseModel::attachAll()
{
    guarded([this]() { attachRecords(); });
}

void KyEasyPoseModel::attachRecords()
{
    // attach() makes new pins and overwrites the pointers, so the old pins must be destroyed first
    // or they would go on holding their bodies.
    tearDown(Pins);
    for (int i = 0; i < int(m_records.size()); ++i)
        attach(i);
}

void KyEasyPoseModel::attach(int index)
{
    EpBodyData& record = m_records[size_t(index)];
    computeLimits(record.node, record.lower, record.upper);
    const dWorldID world = KyPosivexWorld::get();
    const bool topOfPath = index == m_topOfPath;
    const bool pins = record.anchored || (topOfPath && m_dragIndex != 0);
    const dReal* position = dBodyGetPosition(record.body);
    // The root has no joint to a parent. When it is anchored, the ball holds its origin and the
    // fixed joint its rotation; a null body stands for the static world.
    if (record.parent < 0) {
        record.anchor = kyToVec(position);
        kyNeedFinite(record.anchor, "a pin anchor");
        if (pins) {
            record.pinBall = dJointCreateBall(world, nullptr);
            dJointAttach(record.pinBall, record.body, nullptr);
            dJointSetBallAnchor(record.pinBall, record.anchor.x, record.anchor.y, record.anchor.z);
            record.pinFixed = dJointCreateFixed(world, nullptr);
            dJointAttach(record.pinFixed, record.body, nullptr);
            dJointSetFixed(record.pinFixed);
        }
        return;
    }
    const EpBodyData& parent = m_records[size_t(record.parent)];
    // A joint attached to no body has no effect in the world but stays allocated, so the next drag
    // can attach it again without makeJoint().
    const auto detach = [&record]() {
        if (record.joint)
            dJointAttach(record.joint, nullptr, nullptr);
        if (record.motor)
            dJointAttach(record.motor, nullptr, nullptr);
    };
    if (!record.active && !pins) {
        detach();
        return;
    }
    record.anchor = kyToVec(position);
    kyNeedFinite(record.anchor, "a joint anchor");
    if (record.active && parent.active) {
        // The bodies are attached before the anchor is set, because ODE stores the anchor relative
        // to the bodies the joint has at that moment.
        dJointAttach(record.joint, parent.body, record.body);
        if (record.hinge)
            dJointSetHingeAnchor(record.joint, record.anchor.x, record.anchor.y, record.anchor.z);
        else
            dJointSetBallAnchor(record.joint, record.anchor.x, record.anchor.y, record.anchor.z);
        updateMotor(index, true);
    } else {
        detach();
    }
    if (pins) {
        record.pinBall = dJointCreateBall(world, nullptr);
        dJointAttach(record.pinBall, record.body, nullptr);
        dJointSetBallAnchor(record.pinBall, record.anchor.x, record.anchor.y, record.anchor.z);
        record.pinFixed = dJointCreateFixed(world, nullptr);
        // For the pin that ends the drag path, and for the top of the path, the fixed joint holds
        // the parent's body. The bone itself is then held by its ball alone and can still turn
        // about its origin. Other pinned bones are fixed themselves and cannot turn.
        const bool onParent = record.parent == m_firstAnchoredAncestor || topOfPath;
        dJointAttach(record.pinFixed, onParent ? parent.body : record.body, nullptr);
        dJointSetFixed(record.pinFixed);
    }
}

KyQuat KyEasyPoseModel::bodyRotation(int index) const
{
    return fromOde(dBodyGetQuaternion(m_records[size_t(index)].body));
}

// Recovers a joint's angles from the bodies: the orientation is taken out of the bone and its
// parent, the parent's rotation is divided off, and the rest is read as Euler angles in the bone's
// rotation order. The result is indexed X, Y, Z whatever that order is. The root is measured
// against its parent node in the scene, if it has one.
void KyEasyPoseModel::jointAngles(int index, float angles[3]) const
{
    const EpBodyData& record = m_records[size_t(index)];
    const KyQuat orientation = record.node->getOrientation();
    const KyQuat world = product(kyConjugate(orientation), bodyRotation(index));
    KyQuat local = world;
    if (record.parent >= 0) {
        const EpBodyData& parent = m_records[size_t(record.parent)];
        const KyQuat parentWorld = product(kyConjugate(parent.node->getOrientation()), bodyRotation(record.parent));
        local = product(world, kyConjugate(parentWorld));
    } else if (const KyNode* parentNode = record.node->getNodeParent()) {
        local = product(world, kyConjugate(parentNode->getWSRot()));
    }
    // The same turn about the axis seen in the bone's orientation frame.
    const KyQuat inFrame = product(product(orientation, local), kyConjugate(orientation));
    KyVec3 euler;
    inFrame.getValue(record.node->getRotationOrder(), euler);
    angles[0] = euler.x;
    angles[1] = euler.y;
    angles[2] = euler.z;
}

void KyEasyPoseModel::updateMotor(int index, bool withReference)
{
    EpBodyData& record = m_records[size_t(index)];
    if (record.parent < 0 || !m_records[size_t(record.parent)].active)
        return;
    const EpBodyData& parent = m_records[size_t(record.parent)];
    float angles[3];
    jointAngles(index, angles);
    for (int axis = 0; axis < 3; ++axis) {
        kyNeedFinite(angles[axis], "a joint angle");
        record.current[axis] = angles[axis];
        if (withReference)
            record.reference[axis] = angles[axis];
    }
    // The axes come from the bone in the scene, while the angles above come from the bodies.
    // During step() the bones are not written until the end, so repeated calls see new angles but
    // the same bone axes.
    const KyQuat rotation = product(record.node->getOrientation(), record.node->getWSRot());
    KyVec3 worldAxes[3];
    for (int axis = 0; axis < 3; ++axis) {
        worldAxes[axis] = rotation.multVec(kyUnitAxes[axis]);
        kyNeedDirection(worldAxes[axis], "a joint axis");
    }
    const KyEasyPoseData* data = KyEasyPoseData::find(record.node);
    float stiffness = data ? data->getStiffness() : kyStiffnessWithoutData;
    // A strength that is no number, or less than none, counts as no data.
    if (!std::isfinite(stiffness) || stiffness < 0.0f)
        stiffness = kyStiffnessWithoutData;
    const float erp = kyErp(m_options.erp), cfm = kyCfm(m_options.cfm);
    if (record.motor) {
        dJointAttach(record.motor, parent.body, record.body);
        int order[3] = {0, 1, 2};
        // The order is filled back to front: if getAxisOrder() yields X, Y, Z, motor axis 0 is Z
        // and motor axis 2 is X. Limits and angles stay indexed by bone axis, hence the detour
        // through order[k].
        record.node->getRotationOrder().getAxisOrder(order[2], order[1], order[0]);
        static constexpr int loStop[3] = {dParamLoStop, dParamLoStop2, dParamLoStop3};
        static constexpr int hiStop[3] = {dParamHiStop, dParamHiStop2, dParamHiStop3};
        static constexpr int fudge[3] = {dParamFudgeFactor, dParamFudgeFactor2, dParamFudgeFactor3};
        static constexpr int velocity[3] = {dParamVel, dParamVel2, dParamVel3};
        static constexpr int force[3] = {dParamFMax, dParamFMax2, dParamFMax3};
        static constexpr int stopErp[3] = {dParamStopERP, dParamStopERP2, dParamStopERP3};
        static constexpr int stopCfm[3] = {dParamStopCFM, dParamStopCFM2, dParamStopCFM3};
        for (int k = 0; k < 3; ++k) {
            const int axis = order[k];
            const KyVec3& a = worldAxes[axis];
            // The 2 ties the axis to the motor's second body, which is this bone's, as the parent
            // was attached first.
            dJointSetAMotorAxis(record.motor, k, 2, a.x, a.y, a.z);
            // In user mode ODE does not measure the angles itself, so the stops act on the angle
            // given here, and it has to be refreshed after a world step.
            dJointSetAMotorAngle(record.motor, k, record.current[axis]);
            // The high stop first when it moves below the old low one, which ODE would refuse.
            dJointSetAMotorParam(record.motor, loStop[k], kyBelowEveryStop);
            dJointSetAMotorParam(record.motor, hiStop[k], record.upper[axis]);
            dJointSetAMotorParam(record.motor, loStop[k], record.lower[axis]);
            dJointSetAMotorParam(record.motor, fudge[k], 1.0);
            // A target speed of 0 with a limited force works like friction: the joint stands still
            // until the pull on it exceeds the stiffness.
            dJointSetAMotorParam(record.motor, velocity[k], 0.0);
            dJointSetAMotorParam(record.motor, force[k], stiffness);
            dJointSetAMotorParam(record.motor, stopErp[k], erp);
            dJointSetAMotorParam(record.motor, stopCfm[k], cfm);
        }
    } else if (record.hinge && withReference) {
        // Picks the one free axis: X if it is free, else Y if that is free, else Z. Z is also the
        // answer when all three are locked.
        int axis = 1;
        if (record.lower[0] != record.upper[0])
            axis = 0;
        else if (record.lower[1] == record.upper[1])
            axis = 2;
        const KyVec3& a = worldAxes[axis];
        // Setting the axis makes the present pose the hinge's zero, so the stops are shifted by
        // the reference angle. Limits of -0.4 and 1.4 with a reference of 0.5 become -0.9 and 0.9.
        dJointSetHingeAxis(record.joint, a.x, a.y, a.z);
        dJointSetHingeParam(record.joint, dParamLoStop, kyBelowEveryStop);
        dJointSetHingeParam(record.joint, dParamHiStop, record.upper[axis] - record.reference[axis]);
        dJointSetHingeParam(record.joint, dParamLoStop, record.lower[axis] - record.reference[axis]);
        dJointSetHingeParam(record.joint, dParamFudgeFactor, 1.0);
        dJointSetHingeParam(record.joint, dParamVel, 0.0);
        dJointSetHingeParam(record.joint, dParamFMax, stiffness);
        dJointSetHingeParam(record.joint, dParamStopERP, erp);
        dJointSetHingeParam(record.joint, dParamStopCFM, cfm);
    }
}

bool KyEasyPoseModel::activate(KyNode* dragged, int depth)
{
    m_dragIndex = findRecord(dragged);
    refreshPins();
    m_topOfPath = -1;
    m_pinChain = false;
    // The marks of the previous drag are cleared before the index is tested, so after a false
    // return no record is active or anchored.
    for (EpBodyData& record : m_records) {
        record.onDragPath = false;
        const KyEasyPoseData* data = KyEasyPoseData::find(record.node);
        const float mass = data ? data->getMass() : 1.0f;
        // ODE takes only a mass above nothing.
        record.mass = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
        record.active = false;
        record.pathDepthBase = 0;
        record.onPinChain = false;
        record.pathActive = false;
        record.anchored = false;
    }
    if (m_dragIndex < 0)
        return false;
    const KyNode* pressed = m_options.lastPressed;
    for (int i = 0; i < int(m_records.size()); ++i) {
        EpBodyData& record = m_records[size_t(i)];
        // The pin of the bone pressed last is ignored, both for the bone itself and for its
        // children, so that a pinned bone can still be dragged.
        const bool p = record.pinned && record.node != pressed;
        const EpBodyData* parent = record.parent >= 0 ? &m_records[size_t(record.parent)] : nullptr;
        const bool q = parent && parent->pinned && parent->node != pressed;
        record.anchored = pinHolds(m_options.pinPosition, p, q, record.childCount == 0);
        if (parent && parent->node->getFollowBone())
            record.anchored = true;
        if (record.anchored) {
            m_pinChain = true;
            for (int j = i; j >= 0; j = m_records[size_t(j)].parent)
                m_records[size_t(j)].onPinChain = true;
        }
    }
    m_firstAnchoredAncestor = -1;
    bool anchorFound = false;
    // Walks from the dragged bone to the root. With the parents of 4 being 3, 2, 1, 0 and record 2
    // anchored, the drag path is 4, 3, 2, the first anchored ancestor is 1, and 0 leaves the pin
    // chain. Without an anchor the path runs up to the root.
    for (int i = m_dragIndex; i >= 0; i = m_records[size_t(i)].parent) {
        EpBodyData& record = m_records[size_t(i)];
        if (!anchorFound) {
            record.onDragPath = true;
            anchorFound = record.anchored;
        } else if (m_firstAnchoredAncestor < 0) {
            m_firstAnchoredAncestor = i;
        } else {
            record.onPinChain = false;
        }
    }
    bool anyOnPinChain = false;
    for (const EpBodyData& record : m_records)
        anyOnPinChain = anyOnPinChain || record.onPinChain;
    // With nothing pinned, the path bone directly below the root becomes the top, and attach()
    // holds the root's body there. Without that hold a pull on a limb would drag the whole figure
    // along. When the root itself is dragged there is no top and it moves freely.
    if (!anyOnPinChain) {
        for (int i = m_dragIndex; i >= 0; i = m_records[size_t(i)].parent) {
            if (m_records[size_t(i)].parent == 0)
                m_topOfPath = i;
        }
    }
    for (int i = 0; i < int(m_records.size()); ++i) {
        EpBodyData& record = m_records[size_t(i)];
        if (!record.node->getObject())
            continue;
        const EpBodyData* parent = record.parent >= 0 ? &m_records[size_t(record.parent)] : nullptr;
        // The parent's state is already settled, as it has the smaller index. Bones below an
        // inactive one stay inactive unless they lead to a pin.
        if (parent && !parent->active && !record.onPinChain)
            continue;
        if (record.onDragPath) {
            record.active = true;
            record.pathActive = true;
        } else if (record.onPinChain) {
            if (m_firstAnchoredAncestor < 0 || i == m_firstAnchoredAncestor) {
                record.active = true;
            } else {
                // A branch towards another pin takes part if it leaves the active drag path. A
                // branch that leaves above the path climbs past the root to -1 and stays still.
                int j = i;
                while (j >= 0 && !m_records[size_t(j)].onDragPath)
                    j = m_records[size_t(j)].parent;
                record.active = j >= 0 && m_records[size_t(j)].pathActive;
            }
        } else {
            // Leaving the children of the dragged bone inactive also stops whatever hangs below
            // them, short of a pin chain.
            if (record.parent == m_dragIndex && m_options.holdDrag)
                continue;
            if (parent) {
                if (parent->onDragPath)
                    record.pathDepthBase = parent->depth;
                else if (parent->pathDepthBase != 0)
                    record.pathDepthBase = parent->pathDepthBase;
            }
            // Depth counts from the path bone where the branch leaves. With a path bone at depth 3
            // and a depth of 2, the branch bones at depths 4 and 5 move and the one at 6 does not.
            // Side branches of the first anchored ancestor lie beyond the pin and stay still.
            if (i != 0 && record.parent != m_firstAnchoredAncestor)
                record.active = depth >= record.depth - record.pathDepthBase;
        }
    }
    const dWorldID world = KyPosivexWorld::get();
    if (m_pinChain) {
        dWorldSetERP(world, kyErp(m_options.erp));
        dWorldSetCFM(world, kyCfm(m_options.cfm));
    } else {
        dWorldSetERP(world, 0.5);
        dWorldSetCFM(world, 0.0001);
    }
    return true;
}

void KyEasyPoseModel::resync()
{
    guarded([this]() { resyncRecords(); });
}

void KyEasyPoseModel::resyncRecords()
{
    for (int i = 0; i < int(m_records.size()); ++i) {
        EpBodyData& record = m_records[size_t(i)];
        const KyVec3 position = record.node->getWSPos();
        kyNeedFinite(position, "a bone origin");
        dBodySetPosition(record.body, position.x, position.y, position.z);
        record.anchor = position;
        dQuaternion q;
        bodyRotationFromBone(i, q);
        dBodySetQuaternion(record.body, q);
        // Speed left over from the last drag would otherwise carry on into the next one.
        dBodySetLinearVel(record.body, 0.0, 0.0, 0.0);
        dBodySetAngularVel(record.body, 0.0, 0.0, 0.0);
        // Needs the rotation set just above, and takes in children that have moved since the last
        // call.
        computeOffsets(i);
        dMass mass;
        dBodyGetMass(record.body, &mass);
        // Scales the inertia along with the mass. record.mass is read from the pose data in
        // activate(), so a new mass arrives here only after that.
        dMassAdjust(&mass, record.mass);
        dBodySetMass(record.body, &mass);
    }
}

KyVec3 KyEasyPoseModel::handlePoint(int index, int kind) const
{
    if (index < 0 || index >= int(m_records.size()))
        return KyVec3();
    KyBone* bone = m_records[size_t(index)].node;
    const KyVec3 centre = kyBoxCentre(bone);
    switch (kind) {
    case Origin:
        return bone->getWSPos();
    case End: {
        KyVec3 end;
        return kyChildrenCentre(bone, end) ? end : centre;
    }
    default:
        return centre;
    }
}

// Gives the handle where the simulation has it, while handlePoint() reads the bone in the scene.
// The two differ during step() until writeBack() has run.
KyVec3 KyEasyPoseModel::bodyHandlePoint(int index, int kind) const
{
    if (index < 0 || index >= int(m_records.size()))
        return KyVec3();
    const EpBodyData& record = m_records[size_t(index)];
    const KyVec3 position = kyToVec(dBodyGetPosition(record.body));
    if (kind == Origin)
        return position;
    const KyVec3& offset = kind == End ? record.endOffset : record.centreOffset;
    dVector3 world;
    dBodyVectorToWorld(record.body, offset.x, offset.y, offset.z, world);
    return position + kyToVec(world);
}

bool KyEasyPoseModel::bodiesFinite() const
{
    for (const EpBodyData& record : m_records) {
        if (!record.body || !kyFinite(dBodyGetPosition(record.body), 3) || !kyFinite(dBodyGetQuaternion(record.body), 4)
            || !kyFinite(dBodyGetLinearVel(record.body), 3) || !kyFinite(dBodyGetAngularVel(record.body), 3))
            return false;
    }
    return true;
}

bool KyEasyPoseModel::advance(const KyVec3& target, int kind, int steps, float stepSize, int speedOption,
                              bool fromTimer)
{
    if (m_dragIndex < 0 || m_dragIndex >= int(m_records.size()) || !kyFinite(target) || !(stepSize > 0.0f)
        || !std::isfinite(stepSize))
        return false;
    bool stillFar = false;
    // A fault leaves stillFar false, since the throw skips the assignment, so the caller sees no
    // reason to go on pulling.
    guarded([&]() { stillFar = step(target, kind, steps, std::min(stepSize, kyLongestStep), speedOption, fromTimer); });
    return stillFar;
}

bool KyEasyPoseModel::step(const KyVec3& target, int kind, int steps, float stepSize, int speedOption, bool fromTimer)
{
    EpBodyData& dragged = m_records[size_t(m_dragIndex)];
    KyVec3 u = target - handlePoint(m_dragIndex, kind);
    const float n = u.normalize();
    // A handle on its target has arrived: its damping would divide by nothing.
    if (!(n > 0.0f) || !std::isfinite(n) || !kyFinite(u))
        return false;
    // A world that stopped being finite ends the physics here, before ODE is handed any of it.
    if (!bodiesFinite())
        kyRefuse("a state of the world");
    const float c = 1.0f / n;
    m_current = c;
    if (!fromTimer)
        m_best = c;
    else if (c < m_best)
        m_current = m_best;
    for (const EpBodyData& record : m_records) {
        if (!record.active)
            continue;
        const dReal* velocity = dBodyGetLinearVel(record.body);
        // Of a speed that is kept, only the part towards the target remains: with u = (1, 0, 0), a
        // velocity of (3, 4, 0) becomes (3, 0, 0). A body moving away from the target is stopped.
        const float along = float(velocity[0] * u.x + velocity[1] * u.y + velocity[2] * u.z);
        if (along < 0.0f || m_best < m_current) {
            dBodySetLinearVel(record.body, 0.0, 0.0, 0.0);
            dBodySetForce(record.body, 0.0, 0.0, 0.0);
            dBodySetTorque(record.body, 0.0, 0.0, 0.0);
        } else {
            kyNeedFinite(along, "a velocity");
            dBodySetLinearVel(record.body, u.x * along, u.y * along, u.z * along);
        }
        dBodySetAngularVel(record.body, 0.0, 0.0, 0.0);
    }
    const dWorldID world = KyPosivexWorld::get();
    // Option 0 uses ODE's iterative solver with few iterations, trading accuracy for speed; other
    // values take the exact and slower dWorldStep().
    if (speedOption == 0)
        dWorldSetQuickStepNumIterations(world, 5);
    bool stillFar = false;
    for (int step = 0; step < steps; ++step) {
        const KyVec3 handle = bodyHandlePoint(m_dragIndex, kind);
        kyNeedFinite(handle, "a handle");
        // In double: the offset between two far points of float range is more than a float holds.
        double offset[3] = {double(target.x) - handle.x, double(target.y) - handle.y, double(target.z) - handle.z};
        const double distance = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        m_current = float(distance);
        // Measured before the world step, so the result tells how far the handle was at the start
        // of the last step, not after it.
        stillFar = distance > kyArrivedDistance;
        if (distance < m_best)
            m_best = float(distance);
        // The offset itself serves as the force, so the pull grows with distance up to the cap. At
        // a distance of 150 the factor is 75 / 150 = 0.5, which keeps the direction and halves the
        // force.
        if (distance > kyStrongestPull) {
            for (double& part : offset)
                part *= kyStrongestPull / distance;
        }
        // ODE clears the forces after a world step, so the pull is added anew in each round.
        dBodyAddForceAtPos(dragged.body, offset[0], offset[1], offset[2], handle.x, handle.y, handle.z);
        if (speedOption == 0)
            dWorldQuickStep(world, stepSize);
        else
            dWorldStep(world, stepSize);
        if (!bodiesFinite())
            kyRefuse("a state of the world");
        // Hinges are left out because ODE tracks their angle itself; the motors in user mode need
        // the new angles before the next step.
        for (int i = 0; i < int(m_records.size()); ++i) {
            const EpBodyData& record = m_records[size_t(i)];
            if (record.active && record.motor && record.parent >= 0 && m_records[size_t(record.parent)].active)
                updateMotor(i, false);
        }
    }
    // Nothing ties the inactive bodies to the figure, so they are set back onto their bones, as
    // these stand before writeBack() below.
    for (int i = 0; i < int(m_records.size()); ++i) {
        const EpBodyData& record = m_records[size_t(i)];
        if (record.active)
            continue;
        dQuaternion q;
        bodyRotationFromBone(i, q);
        dBodySetQuaternion(record.body, q);
        const KyVec3 position = record.node->getWSPos();
        kyNeedFinite(position, "a bone origin");
        dBodySetPosition(record.body, position.x, position.y, position.z);
    }
    writeBack(true);
    return stillFar;
}

void KyEasyPoseModel::writeBack(bool updateScene)
{
    const KyNode* selected = kyScene ? kyScene->getPrimarySelection() : nullptr;
    const KySkeleton* figure = selected ? selected->getSkeleton() : nullptr;
    if (figure) {
        const KyNode* draggedNode = m_dragIndex >= 0 ? m_records[size_t(m_dragIndex)].node : nullptr;
        // Parents are written before their children, so that a bone's world rotation is set when
        // the bones above it have their new ones.
        for (int i = 0; i < int(m_records.size()); ++i) {
            const EpBodyData& record = m_records[size_t(i)];
            KyBone* bone = record.node;
            if (!record.active || bone->getSkeleton() != figure || bone->getFollowBone())
                continue;
            // The root is written when it is the dragged bone, or when a pin chain exists and the
            // root is not pinned itself. In other drags it keeps its place.
            if (i == 0 && bone != draggedNode) {
                const KyEasyPoseData* data = KyEasyPoseData::find(bone);
                if (!(m_pinChain && !(data && data->isPinned())))
                    continue;
            }
            // Only what is finite reaches a bone: the figure keeps its last finite pose.
            if (!kyFinite(dBodyGetPosition(record.body), 3) || !kyFinite(dBodyGetQuaternion(record.body), 4))
                continue;
            // Other bones get a rotation alone and keep their origins relative to their parents,
            // so small errors in the joints cannot pull the figure apart. The root also takes its
            // body's position.
            bone->setWSRot(product(kyConjugate(bone->getOrientation()), bodyRotation(i)));
            if (i == 0)
                bone->setWSPos(kyToVec(dBodyGetPosition(record.body)));
        }
    }
    if (updateScene && kyScene)
        kyScene->update();
}

// Take a chain A, B, C, of which only B is pinned and C is the end. Mode 1 anchors C through its
// parent's pin, but not B, which has a child. Mode 2 anchors both B and C, and any other value
// anchors B alone.
bool KyEasyPoseModel::pinHolds(int pinPosition, bool ownPin, bool parentPin, bool endBone)
{
    switch (pinPosition) {
    case 1:
        return (ownPin && endBone) || parentPin;
    case 2:
        return ownPin || parentPin;
    default:
        return ownPin;
    }
}

// Answers -1 for null and for nodes without a record, such as the figure itself or anything below
// a node that is not a bone.
int KyEasyPoseModel::findRecord(const KyNode* node) const
{
    if (!node)
        return -1;
    for (int i = 0; i < int(m_records.size()); ++i)
        if (m_records[size_t(i)].node == node)
            return i;
    return -1;
}

KySkeleton* KyEasyPoseModel::getFigure() const
{
    return m_figure;
}

int KyEasyPoseModel::getNumRecords() const
{
    return int(m_records.size());
}

// The index is not checked, and the reference holds only until the next build() or full
// tearDown().
const EpBodyData& KyEasyPoseModel::getRecord(int index) const
{
    return m_records[size_t(index)];
}

int KyEasyPoseModel::getDragIndex() const
{
    return m_dragIndex;
}

// -1 unless the last activate() found no pin to hold the figure and the dragged bone lies below
// the root.
int KyEasyPoseModel::getTopOfPath() const
{
    return m_topOfPath;
}

int KyEasyPoseModel::getFirstAnchoredAncestor() const
{
    return m_firstAnchoredAncestor;
}

bool KyEasyPoseModel::hasPinChain() const
{
    return m_pinChain;
}
