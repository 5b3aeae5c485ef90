#pragma once

#include "epbodydata.h"
#include "kyposivexworld.h"

#include "base/kyquat.h"
#include "base/kyvec3.h"

#include <QtCore/QPointer>

#include <vector>

class KyNode;
class KySkeleton;

// A figure as a chain of rigid bodies in the physics world: one body per bone, tied to its
// parent's body by a ball joint with a motor, or by a hinge, within the bone's rotation limits;
// bones that are pinned, or the top of the dragged chain, are tied to the world. Dragging pulls
// the dragged bone's handle toward a target, steps the world, and writes the bodies' poses back
// to the bones. The posing tool owns one model and drives it on the interface thread.
// No value that is not finite reaches ODE, which would end the process on one: a figure or a
// world that gives one (or a failure ODE reports) tears the model down with a warning, and the
// figure keeps the last finite pose written to it; the next build starts afresh.
class KyEasyPoseModel
{
public:
    // What to tear down: bodies take the joints and pins with them, joints the pins.
    enum TearDown { Bodies = 1, Joints = 2, Pins = 4, Everything = 8 };
    // Where a bone is dragged from: its box centre, its origin, its end.
    enum HandleKind { Centre = 0, Origin = 1, End = 2 };

    // The tool's settings that the model reads.
    struct Options
    {
        int pinPosition = 0; // 0 at the origin, 1 at the end, 2 at both
        bool holdDrag = true;
        float erp = 0.5f;
        float cfm = 0.0001f;
        KyNode* lastPressed = nullptr;
    };

    KyEasyPoseModel();
    ~KyEasyPoseModel();
    KyEasyPoseModel(const KyEasyPoseModel&) = delete;
    KyEasyPoseModel& operator=(const KyEasyPoseModel&) = delete;

    Options& options() { return m_options; }

    void build(KySkeleton* figure);
    void tearDown(int what);
    void refreshPins();
    // Chooses the bodies that take part in a drag of the node with the depth of its chain's
    // side branches; false when the node has no record.
    bool activate(KyNode* dragged, int depth);
    void resync();
    void attachAll();
    // One drag event or timer tick toward the target: true while the handle is still more than
    // 2 units from it. Writes the bodies back to the bones and updates the scene.
    bool advance(const KyVec3& target, int kind, int steps, float stepSize, int speedOption, bool fromTimer);
    void writeBack(bool updateScene);

    // The bone's handle from the bone itself, and from its body.
    KyVec3 handlePoint(int index, int kind) const;
    KyVec3 bodyHandlePoint(int index, int kind) const;
    int findRecord(const KyNode* node) const;

    KySkeleton* getFigure() const;
    int getNumRecords() const;
    const EpBodyData& getRecord(int index) const;
    int getDragIndex() const;
    int getTopOfPath() const;
    int getFirstAnchoredAncestor() const;
    bool hasPinChain() const;
    // The limits of the bone as the model takes them, from its rotation properties.
    static void computeLimits(const KyBone* bone, float lower[3], float upper[3]);
    // Whether a bone is tied to the world under the pin position (0 at the origin, 1 at the end,
    // 2 at both), from its own pin, its parent's, and whether it ends its branch.
    static bool pinHolds(int pinPosition, bool ownPin, bool parentPin, bool endBone);
    // How a rotation of the core's passes to the physics world, and back.
    static void toOde(const KyQuat& q, dQuaternion out);
    static KyQuat fromOde(const dReal* q);
    // a · b: a's rotation first, then b's.
    static KyQuat product(const KyQuat& a, const KyQuat& b);

private:
    // Runs ODE's part of an operation; a value refused on its way there, or a failure ODE reports,
    // tears the model down with a warning instead of ending the process.
    template <class Work>
    bool guarded(Work work);
    void fail(const KyOdeFault& fault);
    void attachRecords();
    void resyncRecords();
    bool step(const KyVec3& target, int kind, int steps, float stepSize, int speedOption, bool fromTimer);
    void makeBody(int index);
    void makeJoint(int index);
    void attach(int index);
    void jointAngles(int index, float angles[3]) const;
    void updateMotor(int index, bool withReference);
    void bodyRotationFromBone(int index, dQuaternion out) const;
    void computeOffsets(int index);
    KyQuat bodyRotation(int index) const;
    bool bodiesFinite() const;

    QPointer<KySkeleton> m_figure;
    std::vector<EpBodyData> m_records;
    Options m_options;
    int m_dragIndex = -1;
    int m_firstAnchoredAncestor = -1;
    int m_topOfPath = -1;
    bool m_pinChain = false;
    float m_current = 0.0f;
    float m_best = 0.0f;
};
