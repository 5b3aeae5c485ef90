#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytime.h"
#include "base/kyvec3.h"
#include "elements/kyelement.h"

#include <QtCore/QObject>

#include <memory>

Q_MOC_INCLUDE("elements/kyobject.h")
Q_MOC_INCLUDE("elements/kyskeleton.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")
Q_MOC_INCLUDE("properties/kynumericnodeproperty.h")

class KyFloatProperty;
class KyNumericNodeProperty;
class KyObject;
class KySkeleton;

// An element that stands in the scene. Cameras, lights, skeletons and bones derive from it; the
// scene owns every node, and properties that refer to nodes hold plain references to them.
//
// A node's transform is made of animatable properties: its local transform composes the
// rotations in the node's rotation order and its translation, and its world-space transform puts
// that under the parent's, about the node's origin. The world-space transform at the scene time is
// kept until a property, the rig values or the parent change it; a node tells its children and
// its watchers only when it had been asked since the last change, so a burst of changes reaches
// them once.
class KYCORE_EXPORT KyNode : public KyElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyNode();
    ~KyNode() override;

    KyRotationOrder getRotationOrder() const;
    void setRotationOrder(KyRotationOrder order);
    // The centre the node turns about and its tip, in the node's rest frame.
    KyVec3 getOrigin() const;
    void setOrigin(const KyVec3& origin);
    KyVec3 getEndPoint() const;
    void setEndPoint(const KyVec3& endPoint);

    // World-space position, rotation and scale at a time; from the kept transform at the scene
    // time.
    void getWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    // The same as one matrix: scale, then rotation, then translation.
    KyMatrix3 getWSTransform(KyTime t) const;
    KyVec3 getWSPos(KyTime t) const;

    // Brings what the node carries up to the scene time.
    virtual void update(bool isRender);
    // Selecting also makes the node the scene's primary selection.
    virtual void select(bool onOff);

public slots:
    void update();
    void select();
    bool isSelected() const;
    // The node itself or the nearest node above it that is a skeleton.
    KySkeleton* getSkeleton() const;

    KyFloatProperty* getXPosControl() const;
    KyFloatProperty* getYPosControl() const;
    KyFloatProperty* getZPosControl() const;
    // In degrees.
    KyFloatProperty* getXRotControl() const;
    KyFloatProperty* getYRotControl() const;
    KyFloatProperty* getZRotControl() const;
    // Its value is the strength of the aim, its node the target.
    KyNumericNodeProperty* getPointAtControl() const;

    KyObject* getObject() const;
    // The node owns its object; the one it had is deleted.
    void setObject(KyObject* object);

    // 0x60 for no node, 0x53 for a node above this one or this one itself; 0 and no change for a
    // child already there. A child of another node is taken from it.
    unsigned int addNodeChild(KyNode* child);
    // 0x60 for no node, 0x51 for a node that is not a child.
    unsigned int removeNodeChild(KyNode* child);
    KyNode* getNodeParent() const;
    int getNumNodeChildren() const;
    KyNode* getNodeChild(int i) const;

signals:
    void transformChanged();
    void selected(KyNode* node, bool onOff);
    void drawnDataChanged();
    // The scene is about to take the node out.
    void aboutToBeRemoved();
    // The scene took the node out; it still exists.
    void removed();
    void materialListChanged();
    void materialSelectionChanged();

protected:
    virtual void calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    virtual void calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    virtual void setNodeParent(KyNode* parent);

protected slots:
    // Drops the kept transform and tells the watchers, when there was one.
    void updateTransform();

private slots:
    void updatePointAtTarget(KyNode* target);

private:
    KyFloatProperty* makeTransformProperty(const char* name, const QString& label, const QString& path,
                                           float sensitivity, int interest);

    struct Private;
    std::unique_ptr<Private> d;
};
