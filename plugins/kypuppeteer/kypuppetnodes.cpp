/*
 * Lists the nodes a puppet consists of and, for one such node, the float properties its poses work
 * on. Both functions clear the caller's list first, so a null node gives an empty list, and both
 * append in a fixed order, which stored data indexed by position depends on.
 */
#include "kypuppetnodes.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

void kyPuppetNodes(QList<KyNode*>& list, KyNode* node)
{
    list.clear();
    if (!node)
        return;
    if (auto* skeleton = qobject_cast<KySkeleton*>(node)) {
        QList<KyBone*> bones;
        skeleton->getAllBones(bones);
        for (KyBone* bone : std::as_const(bones)) {
            if (!bone->getFollowBone())
                list.append(bone);
        }
    }
    // The cast is null for a node that is no bone, so such a node is always appended, after its
    // bones if it is a skeleton.
    const auto* bone = qobject_cast<KyBone*>(node);
    if (!bone || !bone->getFollowBone())
        list.append(node);
}

void kyPuppetProperties(QList<KyFloatProperty*>& list, KyNode* node)
{
    list.clear();
    if (!node)
        return;
    if (const KyObject* object = node->getObject()) {
        for (auto it = object->modifierIterator(); it.hasNext();) {
            if (auto* morph = qobject_cast<KyMorph*>(it.next())) {
                if (KyFloatProperty* channel = morph->getValueChannel())
                    list.append(channel);
            }
        }
    }
    for (int i = 0; i < node->getNumProperties(); ++i) {
        auto* property = qobject_cast<KyFloatProperty*>(node->getProperty(i));
        if (!property || property->getXYZInterest() != KyNumericProperty::NO_INTEREST)
            continue;
        // The label is searched for the word anywhere and in either case, so "X Scale" and
        // "Grayscale" are both left out.
        if (property->getLabel().contains(QLatin1String("scale"), Qt::CaseInsensitive))
            continue;
        if (property->isHidden() || !property->canAnimate())
            continue;
        list.append(property);
    }
}
