/*
 * Presents one bone of the core to the host through plain values and small adapters. The
 * constructor takes a snapshot of the label, shape, geometry, child bones, morphs, deformers and
 * property count, and the counts and index checks for those lists use it. Name, visibility, end
 * point, channels, joints and parent are read from the bone at the time of the call. The adapter
 * holds a plain pointer to the bone, so it must not be used once the scene has deleted that bone.
 * Objects it hands out are new adapters that the host releases.
 */
#include "kybxbone.h"

#include "kybxmagnet.h"
#include "kybxmaterial.h"
#include "kybxmorph.h"
#include "kybxnode.h"
#include "kybxpolymesh.h"
#include "kybxposerjoint.h"
#include "kybxposerjointparam.h"
#include "kybxproperty.h"
#include "kybxpropertygroup.h"

#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyposeriktargetflag.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposerjointparam.h"
#include "rigging/kywarpfieldmodifier.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

// The bone must not be null, as it is used at once; make checks this. m_geometry is computed from
// m_shape, so m_shape has to be declared before it in the class, because members are initialised
// in declaration order.
KyBxBone::KyBxBone(KyBone* bone)
    : KyBxPlacedNode(bone), m_label(KyBxNode::labelOrName(bone)), m_bone(bone), m_shape(KyBxNode::currentShape(bone)),
      m_geometry(KyBxNode::geometry(m_shape)), m_childBones(childBones(bone)),
      m_numProperties(bone->getNumProperties())
{
    KyObject* object = bone->getObject();
    const int count = object ? object->getNumModifiers() : 0;
    // Sorts the modifiers into two lists that keep their relative order; other kinds are skipped.
    // An index into a list is therefore not a modifier index: with a warp field, a morph, an empty
    // morph and another morph, there is 1 magnet and 2 morphs, and getMorph(1) is the fourth
    // modifier.
    for (int i = 0; i < count; ++i) {
        KyModifier* modifier = object->getModifier(i);
        if (auto* deformer = qobject_cast<KyWarpFieldModifier*>(modifier)) {
            m_deformers << deformer;
        } else if (auto* morph = qobject_cast<KyMorph*>(modifier)) {
            // A morph whose deltas live in their own file is loaded now; an empty one is left out.
            KyMorphDeltas* deltas = KyBxMorph::loadedDeltas(morph);
            if (deltas && deltas->getNumDeltas() > 0)
                m_morphs << morph;
        }
    }
}

// Takes direct children and skips those that are not bones, so with a bone, a prop and a bone
// below the node, index 1 is the third child. A null node gives an empty list.
QList<KyBone*> KyBxBone::childBones(const KyNode* node)
{
    QList<KyBone*> bones;
    const int count = node ? node->getNumNodeChildren() : 0;
    for (int i = 0; i < count; ++i) {
        if (auto* bone = qobject_cast<KyBone*>(node->getNodeChild(i)))
            bones << bone;
    }
    return bones;
}

// Building the adapter loads the morph deltas of this bone but makes no adapters for its children,
// so a step through the skeleton does not pull in the whole tree.
IKyBxBone* KyBxBone::make(KyBone* bone)
{
    return bone ? kyBxMake<KyBxBone>(bone) : nullptr;
}

// Two adapters may wrap one bone, so the wrapped pointers are compared, not the adapters. The cast
// is unchecked: other has to be a KyBxBone. Null answers false.
bool KyBxBone::isSame(IKyBxBone* other)
{
    return other && static_cast<KyBxBone*>(other)->m_bone == m_bone;
}

const unsigned short* KyBxBone::getLabel()
{
    return KyBxNode::utf16(m_label);
}

const char* KyBxBone::getName()
{
    return kyBxGuard<const char*>(nullptr, [this]() {
        // The member keeps the bytes alive after the return. The pointer holds until the next
        // getName on this adapter or its release, so a host that needs the name longer must copy
        // it.
        m_name = m_bone->getName().toLocal8Bit();
        return m_name.constData();
    });
}

bool KyBxBone::isVisible()
{
    return kyBxGuard(false, [this]() { return m_bone->isVisible(); });
}

IKyBxPolyMesh* KyBxBone::getPolyMesh()
{
    return kyBxGuard<IKyBxPolyMesh*>(nullptr, [this]() -> IKyBxPolyMesh* {
        // The cast gives null both for a bone without geometry and for geometry of another kind,
        // and the host gets null in either case.
        auto* mesh = qobject_cast<KyPolyMesh*>(m_geometry);
        return mesh ? kyBxMake<KyBxPolyMesh>(mesh) : nullptr;
    });
}

int KyBxBone::getNumMaterials()
{
    return kyBxGuard(0, [this]() { return m_shape ? m_shape->getNumMaterials() : 0; });
}

IKyBxMaterial* KyBxBone::getMaterial(int index)
{
    return kyBxGuard<IKyBxMaterial*>(nullptr, [&]() { return KyBxMaterial::make(m_shape, index); });
}

int KyBxBone::getRotationOrder()
{
    return kyBxGuard(0, [this]() { return m_bone->getRotationOrder().getValue(); });
}

void KyBxBone::getEndPoint(float pos[3])
{
    kyBxGuardVoid([&]() {
        if (!pos)
            return;
        // The point is fetched before the first write, so if that throws, the host's array keeps
        // its old values.
        const KyVec3 p = m_bone->getEndPoint();
        pos[0] = p.x;
        pos[1] = p.y;
        pos[2] = p.z;
    });
}

// Shared by the channel getters below, which differ in the control they name. They pass a member
// pointer instead of the control itself, so that fetching the control also happens inside the
// guard; an exception there answers false.
bool KyBxBone::channel(KyFloatProperty* (KyNode::*control)() const, KyBxChannelInfo* info)
{
    return kyBxGuard(false, [&]() {
        return KyBxNode::channelInfo((m_bone->*control)(), info);
    });
}

bool KyBxBone::getXTranslateInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getXPosControl, info);
}

bool KyBxBone::getYTranslateInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getYPosControl, info);
}

bool KyBxBone::getZTranslateInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getZPosControl, info);
}

bool KyBxBone::getXRotateInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getXRotControl, info);
}

bool KyBxBone::getYRotateInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getYRotControl, info);
}

bool KyBxBone::getZRotateInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getZRotControl, info);
}

bool KyBxBone::getScaleInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getScaleControl, info);
}

bool KyBxBone::getXScaleInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getXScaleControl, info);
}

bool KyBxBone::getYScaleInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getYScaleControl, info);
}

bool KyBxBone::getZScaleInfo(KyBxChannelInfo* info)
{
    return channel(&KyNode::getZScaleControl, info);
}

IKyBxPoserJoint* KyBxBone::getPoserJoint()
{
    return kyBxGuard<IKyBxPoserJoint*>(nullptr, [this]() -> IKyBxPoserJoint* {
        KyPoserJoint* joint = KyPoserJoint::findJoint(m_bone, nullptr);
        return joint ? kyBxMake<KyBxPoserJoint>(joint) : nullptr;
    });
}

// Compares the driver of this very param with the bone; a param that unwraps to null answers
// false.
bool KyBxBone::isDriverOf(IKyBxPoserJointParam* param)
{
    return kyBxGuard(false, [&]() {
        KyPoserJointParam* wrapped = kyBxWrappedParam(param);
        return wrapped && wrapped->getDriver() == m_bone;
    });
}

// Asks whether the parent bone's joint has a param of the same type and axis that this bone
// drives. The param passed in serves as a pattern and may belong to another joint. Without a
// parent, with a parent that is not a bone, or with a parent that has no joint, the answer is
// false.
bool KyBxBone::drivesParentParam(IKyBxPoserJointParam* param)
{
    return kyBxGuard(false, [&]() {
        KyPoserJointParam* wrapped = kyBxWrappedParam(param);
        auto* parent = qobject_cast<KyBone*>(m_bone->getNodeParent());
        KyPoserJoint* joint = wrapped && parent ? KyPoserJoint::findJoint(parent, nullptr) : nullptr;
        if (!joint)
            return false;
        const int count = joint->getNumParams();
        for (int i = 0; i < count; ++i) {
            KyPoserJointParam* candidate = joint->getParam(i);
            // A match in type and axis with another driver does not end the search. For a pattern
            // of type T and axis 1, a candidate (T, 0) driven by this bone and a (T, 1) driven by
            // another are passed over, and a later (T, 1) driven by this bone answers true.
            if (candidate && candidate->type() == wrapped->type() && candidate->getAxis() == wrapped->getAxis()
                && candidate->getDriver() == m_bone)
                return true;
        }
        return false;
    });
}

int KyBxBone::getNumChildBones()
{
    return int(m_childBones.size());
}

IKyBxBone* KyBxBone::getChildBone(int index)
{
    return kyBxGuard<IKyBxBone*>(nullptr, [&]() {
        return index >= 0 && index < m_childBones.size() ? make(m_childBones.at(index)) : nullptr;
    });
}

IKyBxBone* KyBxBone::getParentBone()
{
    // The cast turns a missing parent, or one that is not a bone, into null, which make passes on;
    // a null result thus marks the top of a bone chain.
    return kyBxGuard<IKyBxBone*>(nullptr, [this]() { return make(qobject_cast<KyBone*>(m_bone->getNodeParent())); });
}

int KyBxBone::getNumMorphs()
{
    return int(m_morphs.size());
}

IKyBxMorph* KyBxBone::getMorph(int index)
{
    return kyBxGuard<IKyBxMorph*>(nullptr, [&]() -> IKyBxMorph* {
        return index >= 0 && index < m_morphs.size() ? kyBxMake<KyBxMorph>(m_morphs.at(index)) : nullptr;
    });
}

int KyBxBone::getNumMagnets()
{
    return int(m_deformers.size());
}

IKyBxMagnet* KyBxBone::getMagnet(int index)
{
    return kyBxGuard<IKyBxMagnet*>(nullptr, [&]() -> IKyBxMagnet* {
        return index >= 0 && index < m_deformers.size() ? kyBxMake<KyBxMagnet>(m_deformers.at(index)) : nullptr;
    });
}

IKyBxPropertyGroup* KyBxBone::getFirstPropertyGroup()
{
    return kyBxGuard<IKyBxPropertyGroup*>(nullptr, [this]() { return KyBxPropertyGroup::first(m_bone); });
}

int KyBxBone::getNumProperties()
{
    return m_numProperties;
}

IKyBxProperty* KyBxBone::getProperty(int index)
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [&]() {
        // The index is checked against the count taken at construction, while the property itself
        // is read from the bone now.
        return index >= 0 && index < m_numProperties ? KyBxProperty::make(m_bone->getProperty(index)) : nullptr;
    });
}

bool KyBxBone::isIKTarget()
{
    return kyBxGuard(false, [this]() {
        const int count = m_bone->getNumDataItems();
        for (int i = 0; i < count; ++i) {
            // The presence of such an item is enough; its content is not looked at.
            if (qobject_cast<KyPoserIKTargetFlag*>(m_bone->getDataItem(i)))
                return true;
        }
        return false;
    });
}
