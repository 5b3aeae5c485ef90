/*
 * Presents a figure's root to the host. The constructor takes the label, the property count, the
 * bones, the child bones and the welds together, and the getters by index check against what it
 * took. Transform, origin, follow target and child props are read from the core at each call
 * instead. Bones have two numberings: getBone counts over all bones and getChildBone over the
 * child list, and the weld indices belong to the first.
 */
#include "kybxskeleton.h"

#include "kybxbone.h"
#include "kybxnode.h"
#include "kybxproperty.h"
#include "kybxpropertygroup.h"

#include "elements/kybone.h"
#include "elements/kyskeleton.h"
#include "rigging/kyweld.h"

KyBxSkeleton::KyBxSkeleton(KySkeleton* skeleton)
    : m_skeleton(skeleton), m_label(KyBxNode::labelOrName(skeleton)), m_numProperties(skeleton->getNumProperties())
{
    // Has to come before the weld loop, which looks bones up by their position in this list; with
    // the list still empty every weld end would become -1.
    skeleton->getAllBones(m_bones);
    m_childBones = KyBxBone::childBones(skeleton);
    QListIterator<KyWeld*> welds = skeleton->weldListIterator();
    while (welds.hasNext()) {
        const KyWeld* weld = welds.next();
        // Both lists get an entry for every weld, even a null one, so a weld number means the same
        // weld in both. A weld whose bone is at position 4 and target at position 2 stores 4 and
        // 2; a bone not in the list stores -1.
        m_weldBones << int(weld ? m_bones.indexOf(weld->getWeldBone()) : -1);
        m_weldTargets << int(weld ? m_bones.indexOf(weld->getTargetBone()) : -1);
    }
}

bool KyBxSkeleton::isSame(IKyBxSkeleton* other)
{
    // Compares the core skeletons, because two adapters of one figure are different objects. The
    // cast requires that the host passes back an adapter made by this library.
    return other && static_cast<KyBxSkeleton*>(other)->m_skeleton == m_skeleton;
}

const unsigned short* KyBxSkeleton::getLabel()
{
    return KyBxNode::utf16(m_label);
}

bool KyBxSkeleton::hasFollowTarget()
{
    return kyBxGuard(false, [this]() { return m_skeleton->getFollowTarget() != nullptr; });
}

IKyBxSkeleton* KyBxSkeleton::getFollowTarget()
{
    return kyBxGuard<IKyBxSkeleton*>(nullptr, [this]() -> IKyBxSkeleton* {
        KySkeleton* target = m_skeleton->getFollowTarget();
        // Building this adapter runs the whole constructor for the target figure; hasFollowTarget
        // answers without that cost.
        return target ? kyBxMake<KyBxSkeleton>(target) : nullptr;
    });
}

void KyBxSkeleton::getLocalTransform(float pos[3], float rot[4], float scale[9])
{
    kyBxGuardVoid([&]() { KyBxNode::localTransform(m_skeleton, pos, rot, scale); });
}

int KyBxSkeleton::getNumBones()
{
    return int(m_bones.size());
}

IKyBxBone* KyBxSkeleton::getBone(int index)
{
    return kyBxGuard<IKyBxBone*>(nullptr, [&]() {
        return index >= 0 && index < m_bones.size() ? KyBxBone::make(m_bones.at(index)) : nullptr;
    });
}

int KyBxSkeleton::getNumChildBones()
{
    return int(m_childBones.size());
}

IKyBxBone* KyBxSkeleton::getChildBone(int index)
{
    return kyBxGuard<IKyBxBone*>(nullptr, [&]() {
        return index >= 0 && index < m_childBones.size() ? KyBxBone::make(m_childBones.at(index)) : nullptr;
    });
}

int KyBxSkeleton::getNumWelds()
{
    return int(m_weldBones.size());
}

int KyBxSkeleton::getWeldBoneIndex(int weld)
{
    // -1 stands for two cases: a weld number out of range, and a weld whose bone is not among the
    // figure's bones.
    return weld >= 0 && weld < m_weldBones.size() ? m_weldBones.at(weld) : -1;
}

int KyBxSkeleton::getWeldTargetIndex(int weld)
{
    return weld >= 0 && weld < m_weldTargets.size() ? m_weldTargets.at(weld) : -1;
}

IKyBxPropertyGroup* KyBxSkeleton::getFirstPropertyGroup()
{
    return kyBxGuard<IKyBxPropertyGroup*>(nullptr, [this]() { return KyBxPropertyGroup::first(m_skeleton); });
}

int KyBxSkeleton::getNumProperties()
{
    return m_numProperties;
}

IKyBxProperty* KyBxSkeleton::getProperty(int index)
{
    return kyBxGuard<IKyBxProperty*>(nullptr, [&]() {
        // The bound is the count taken at construction, while the property itself is fetched from
        // the core now; make turns a null one into a null answer.
        return index >= 0 && index < m_numProperties ? KyBxProperty::make(m_skeleton->getProperty(index)) : nullptr;
    });
}

int KyBxSkeleton::getNumChildProps()
{
    return kyBxGuard(0, [this]() { return int(KyBxNode::childProps(m_skeleton).size()); });
}

IKyBxProp* KyBxSkeleton::getChildProp(int index)
{
    return kyBxGuard<IKyBxProp*>(nullptr, [&]() { return KyBxNode::childProp(m_skeleton, index); });
}

void KyBxSkeleton::getOrigin(float pos[3])
{
    kyBxGuardVoid([&]() { KyBxNode::origin(m_skeleton, pos); });
}
