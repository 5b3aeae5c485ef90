#pragma once

#include "base/kycoreexport.h"
#include "base/kybox3.h"
#include "base/kymatrix3.h"
#include "base/kyorientedbox3.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytime.h"
#include "base/kytimerange.h"
#include "base/kyvec3.h"
#include "elements/kyelement.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QObject>
#include <QtCore/QObjectList>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <memory>

Q_MOC_INCLUDE("elements/kyobject.h")
Q_MOC_INCLUDE("elements/kyskeleton.h")
Q_MOC_INCLUDE("properties/kyboolproperty.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")
Q_MOC_INCLUDE("properties/kynumericnodeproperty.h")

class KyBoolProperty;
class KyDrawStyle;
class KyFloatColor;
class KyRenderSettings;
class KyFloatProperty;
class KyNumericNodeProperty;
class KyNodeEditUndoItem;
class KyObject;
class KyScene;
class KySkeleton;

// An element that stands in the scene. Cameras, lights, skeletons and bones derive from it; the
// scene owns every node, and properties that refer to nodes hold plain references to them.
//
// A node's transform is made of animatable properties: its local transform composes the
// rotations in the node's rotation order and its translation, and its world-space transform puts
// that under the parent's, about the node's origin. Both are kept for the scene time until a
// property, the rig values or the parent change them; a node tells its children and its watchers
// only when it had been asked since the last change, so a burst of changes reaches them once.
class KYCORE_EXPORT KyNode : public KyElement
{
    Q_OBJECT
    friend class KyNodeChildUndoItem;
    friend class KyNodeObjectUndoItem;
    friend class KyScene;

public:
    Q_INVOKABLE KyNode();
    ~KyNode() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void setStorablePaths(const QString& path) override;
    void save(KyOutFile* file) const override;

    void copyFrom(const KyElement* source) override;
    KyElementClipboard* copyToClipboard() const override;

    // Brings the node up to date and draws it: its geometry, boxes in the box styles and as the
    // selection cue, an axis cross without an object, flat codes in the picking pass.
    virtual void draw(const KyDrawStyle& style);
    virtual void drawGeometry(const KyDrawStyle& style);
    // The world-space oriented box, in its pick code or in the node's colour.
    virtual void drawBoundingBox(bool solid, bool pick);
    virtual void render(const KyRenderSettings& settings);
    // Three lines of length 5 along the axes of the current OpenGL frame.
    void drawLocalAxis();
    // Multiplies the current OpenGL matrix by the world-space transform: what is drawn next is
    // placed, turned and scaled as the node.
    void multWSTransformGL() const;
    // The colour shown in place of the node's own while a manipulator is over it; invalid when
    // none is set.
    QColor getManipOverColor() const;

    // The children in order; with scanHierarchy each child's descendants follow it, depth first.
    void getNodeChildren(QList<KyNode*>& list, bool scanHierarchy) const;
    QListIterator<KyNode*> nodeChildrenIterator() const;

    // The transform at the scene time comes from what is kept; at any other time it is computed
    // and nothing is kept.
    void getWSTransform(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    void getWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    void getLocalTransform(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    void getLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;

    // Whether the node is a bone, or a skeleton: its class, asked once and kept, for the
    // compositions that ask it of every bone.
    bool isBone() const;
    bool isSkeleton() const;

public slots:
    KyFloatProperty* getXPosControl() const;
    KyFloatProperty* getYPosControl() const;
    KyFloatProperty* getZPosControl() const;
    // In degrees.
    KyFloatProperty* getXRotControl() const;
    KyFloatProperty* getYRotControl() const;
    KyFloatProperty* getZRotControl() const;
    KyFloatProperty* getScaleControl() const;
    KyFloatProperty* getXScaleControl() const;
    KyFloatProperty* getYScaleControl() const;
    KyFloatProperty* getZScaleControl() const;
    KyBoolProperty* getVisibilityControl() const;
    KyBoolProperty* getSelectabilityControl() const;
    KyBoolProperty* getShadowControl() const;
    // Its value is the strength of the aim, its node the target.
    KyNumericNodeProperty* getPointAtControl() const;

    // The object's share of bringing the node up to date; nothing without an object.
    virtual void update(bool isRender);
    void update() override { update(false); }
    virtual void finalize(bool isRender);
    void finalize() { finalize(false); }

    // Selecting makes the node the scene's primary selection.
    virtual void select(bool onOff);
    void select() { select(true); }
    bool isSelected() const;
    void setSelectable(bool onOff);
    bool isSelectable() const;
    void setVisible(bool onOff);
    bool isVisible() const;
    bool castsShadow() const;
    // Hidden is the interface's flag, apart from the Visible property.
    void setHidden(bool onOff);
    bool isHidden() const;
    virtual void setInheritScale(bool onOff);
    virtual bool inheritsScale() const;

    KyObject* getObject() const;
    // The node owns its object. Outside an undo hold the one it had is deleted; inside one its
    // undo item keeps it.
    void setObject(KyObject* object);
    void setManipOverColor(const QColor& color);
    void clearManipOverColor();
    // The icon of the node's kind in the application style.
    virtual QPixmap getIcon() const;
    // Each brings the node up to date first. Without shapes the box is 20 units wide about the
    // node's zero point.
    virtual KyBox3 getLocalBoundingBox();
    virtual KyOrientedBox3 getLocalOrientedBox();
    virtual KyBox3 getWSBoundingBox();
    virtual KyOrientedBox3 getWSOrientedBox();

    // 0x60 for no node, 0x53 for this node or one above it; 0 and no change for a child already
    // there. A child of another node is taken from it. In place, the child keeps its world-space
    // transform at every key time.
    unsigned int addNodeChild(KyNode* child) { return addNodeChild(child, false); }
    unsigned int addNodeChild(KyNode* child, bool inPlace);
    // 0x60 for no node, 0x51 for a node that is not a child.
    unsigned int removeNodeChild(KyNode* child) { return removeNodeChild(child, false); }
    unsigned int removeNodeChild(KyNode* child, bool inPlace);
    // The children are let go, not deleted.
    void removeAllNodeChildren();
    KyNode* getNodeParent() const;
    bool isRootNode() const;
    int getNumNodeChildren() const;
    KyNode* getNodeChild(int i) const;
    QObjectList getNodeChildren(bool scanHierarchy = false) const;
    // Direct children only.
    bool isNodeChild(const KyNode* node) const;
    // The direct children first, then, when scanning, each child's subtree in turn.
    KyNode* findNodeChild(const QString& name, bool scanHierarchy = false) const;
    // This node or the nearest skeleton above it.
    KySkeleton* getSkeleton() const;

    // One gesture: the properties' key changes and the rig values become one undo step;
    // cancelling puts the rig values back.
    virtual void beginEdit();
    virtual void finishEdit();
    virtual void cancelEdit();

    void setPointAtTarget(KyNode* target);
    void setPointAtStrength(float strength);

    KyVec3 getWSPos() const;
    KyVec3 getWSPos(KyTime t) const;
    KyQuat getWSRot() const;
    KyQuat getWSRot(KyTime t) const;
    KyMatrix3 getWSScale() const;
    KyMatrix3 getWSScale(KyTime t) const;
    // Scale, then rotation, then translation, as one matrix.
    KyMatrix3 getWSTransform() const;
    KyMatrix3 getWSTransform(KyTime t) const;
    KyVec3 getLocalPos() const;
    KyVec3 getLocalPos(KyTime t) const;
    KyQuat getLocalRot() const;
    KyQuat getLocalRot(KyTime t) const;
    KyMatrix3 getLocalScale() const;
    KyMatrix3 getLocalScale(KyTime t) const;
    KyMatrix3 getLocalTransform() const;
    KyMatrix3 getLocalTransform(KyTime t) const;

    // Writing a transform sets the property values that give it at that time. The scale matrix
    // holds the per-axis part; the uniform Scale is set to generalScale.
    void setLocalTransform(KyTime t, const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale,
                           float generalScale = 1.0f);
    void setLocalTransform(const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale, float generalScale = 1.0f);
    void setLocalPos(KyTime t, const KyVec3& pos);
    void setLocalPos(const KyVec3& pos);
    void setLocalRot(KyTime t, const KyQuat& rot);
    void setLocalRot(const KyQuat& rot);
    void setLocalScale(KyTime t, const KyMatrix3& scale, float generalScale = 1.0f);
    void setLocalScale(const KyMatrix3& scale, float generalScale = 1.0f);
    void setWSTransform(KyTime t, const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale);
    void setWSTransform(const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale);
    void setWSPos(KyTime t, const KyVec3& pos);
    void setWSPos(const KyVec3& pos);
    void setWSRot(KyTime t, const KyQuat& rot);
    void setWSRot(const KyQuat& rot);
    void setWSScale(KyTime t, const KyMatrix3& scale);
    void setWSScale(const KyMatrix3& scale);
    // The keys of the ten transform properties, inside range or all of them.
    void clearTransformData(const KyTimeRange& range);
    void clearAllTransformData();

    // The centre the node turns about and its tip, in the node's rest frame.
    KyVec3 getOrigin() const;
    void setOrigin(const KyVec3& origin);
    KyVec3 getEndPoint() const;
    void setEndPoint(const KyVec3& endPoint);
    // The frame of the node's rotation and scale axes.
    KyQuat getOrientation() const;
    void setOrientation(const KyQuat& orientation);
    // The same angles are composed in the new order; they are not converted.
    KyRotationOrder getRotationOrder() const;
    void setRotationOrder(KyRotationOrder order);

signals:
    void parentChanged(KyNode* node, KyNode* oldParent, KyNode* newParent);
    void transformChanged();
    void selected(KyNode* node, bool onOff);
    void rotationOrderChanged();
    void childAdded(KyNode* child);
    void childRemoved(KyNode* child);
    void childListChanged();
    void objectChanged(KyNode* node, KyObject* oldObject, KyObject* newObject);
    void drawnDataChanged();
    void visibilityChanged();
    void selectabilityChanged();
    // Both come from the scene, which takes the node out; the node still exists.
    void aboutToBeRemoved();
    void removed();
    void hiddenChanged(bool hidden);
    void riggingChanged();
    void materialListChanged();
    void materialSelectionChanged();

protected:
    virtual void calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    virtual void calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    // The node's own part of its local transform: what its transform values, orientation and
    // rotation order make (KyNode::calcLocalTransform), and a scale of a subclass's own making
    // (extraScale, filled and marked by the subclass). A node that follows another composes this
    // with the other's transform, which moves far more often.
    struct OwnTransform
    {
        KyVec3 pos;
        KyQuat rot;
        KyMatrix3 scale;
        KyMatrix3 extraScale;
        bool extraScaleUnit = true;
        bool extraScaleKept = false;
    };
    // The own part at the scene time t, kept until one of the own values changes; null at any
    // other time, when nothing is kept.
    OwnTransform* keptOwnTransform(KyTime t) const;
    virtual void setNodeParent(KyNode* parent);
    // For classes that bring a shadow switch of their own.
    void bcCastShadowsProperty(KyBoolProperty* prop);

protected slots:
    // Drops the kept transforms, local and world, and tells the watchers when the world one was
    // kept. What moves a node's local transform in other ways than through its own properties
    // (a subclass that follows another node) connects that node here.
    void updateTransform();
    // The same for a change of a node followed, which leaves the own part kept.
    void updateFollowedTransform();
    void updateVis();

private slots:
    // The parent moved: only the world-space transform goes.
    void updateParentTransform();
    void updatePointAtTarget(KyNode* target);
    void slotPropertyDestroyed(QObject* gone);

private:
    void bindListedProperties(const KyInFile* file);
    KyProperty* makeSlotProperty(int slot);
    KyProperty* slotProperty(int slot) const;
    void bindSlot(int slot, KyProperty* prop);
    KyFloatProperty* makeTransformProperty(const char* name, const QString& label, const QString& path,
                                           float defaultValue, float sensitivity, int interest, bool percent);
    KyBoolProperty* makeSwitchProperty(const char* name, const QString& label, bool canAnimate);
    // The ten transform properties, translations, rotations, Scale, then the axis scales.
    QList<KyFloatProperty*> transformProperties() const;
    void setTransformProperty(int index, KyFloatProperty* prop);
    // Both at the scene time t.
    void cacheTransform(KyTime t) const;
    void cacheLocalTransform(KyTime t) const;
    // The getters without a time when nothing is kept.
    void getWSTransformAtSceneTime(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    void getLocalTransformAtSceneTime(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    // This node's and its ancestors' world-space transforms, those not kept.
    void refillTransform(KyTime t) const;
    void composeWSTransform(KyTime t, bool atCacheTime, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const;
    void learnKind() const;
    void dropTransform(bool ownToo);
    // Undo's way back for a child: a plain append, announced.
    void appendRestoredChild(KyNode* child);
    // The scene time, which the kept transform belongs to.
    static KyTime sceneTime();
    bool isCacheTime(KyTime t) const;
    void setObjectInternal(KyObject* object, bool adopt);
    // The scene that lists the node hears of its selection at first hand, without a connection
    // for each node.
    void setListingScene(KyScene* scene);
    // A node without an object shows an axis cross for cues and picking.
    void drawNull(const KyDrawStyle& style);
    // The colour that stands for the node in solid boxes; false when there is none.
    bool getMajorColor(KyFloatColor& color) const;
    // The node's pick code, its scene index plus one; 0 when it is not in the scene.
    int pickCode() const;

    struct Private;
    std::unique_ptr<Private> d;
};
