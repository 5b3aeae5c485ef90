#include "elements/kyskeleton.h"

#include "elements/kybone.h"
#include "properties/kyskeletonproperty.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>

namespace {

// Every bone below node, children first to last, each bone followed by its own bones; a child
// that is no bone is passed over with everything below it.
void kySkeletonCollectBones(const KyNode* node, QList<KyBone*>& bones)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        if (auto* bone = qobject_cast<KyBone*>(node->getNodeChild(i))) {
            bones.append(bone);
            kySkeletonCollectBones(bone, bones);
        }
    }
}

KyBone* kySkeletonFindBone(const KyNode* node, const QString& name)
{
    for (int i = node->getNumNodeChildren() - 1; i >= 0; --i) {
        auto* bone = qobject_cast<KyBone*>(node->getNodeChild(i));
        if (!bone)
            continue;
        if (bone->objectName() == name)
            return bone;
        if (KyBone* found = kySkeletonFindBone(bone, name))
            return found;
    }
    return nullptr;
}

} // namespace

struct KySkeleton::Private
{
    // One of the skeleton's properties, which the skeleton deletes.
    KySkeletonProperty* followControl = nullptr;
    // The skeleton followed now; weak, as the scene may delete it.
    QPointer<KySkeleton> following;
};

KySkeleton::KySkeleton() : d(kyPropertyNew<Private>())
{
    d->followControl = kyPropertyNew<KySkeletonProperty>(QStringLiteral("Fit to"), false, false);
    d->followControl->setLabel(tr("Fit to"));
    // A figure cannot follow itself.
    d->followControl->exclude(this);
    addPropertyToList(d->followControl);
    connect(d->followControl, &KyProperty::currentValueChanged, this, &KySkeleton::updateFollowControl);
}

KySkeleton::~KySkeleton() = default;

KySkeletonProperty* KySkeleton::getFollowControl() const
{
    return d->followControl;
}

KySkeleton* KySkeleton::getFollowTarget() const
{
    return d->followControl->getSkeletonValue();
}

KyBone* KySkeleton::findBone(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return kySkeletonFindBone(this, name);
}

void KySkeleton::updateFollowControl()
{
    changeFollowTarget();
}

void KySkeleton::changeFollowTarget()
{
    KySkeleton* current = d->following.data();
    KySkeleton* wanted = getFollowTarget();
    if (wanted == current)
        return;
    // Figures that follow each other round in a circle would each wait for the other.
    QSet<const KySkeleton*> visited;
    for (const KySkeleton* up = wanted; up && !visited.contains(up); up = up->getFollowTarget()) {
        if (up == this) {
            d->followControl->setValue(current);
            return;
        }
        visited.insert(up);
    }

    QList<KyBone*> bones;
    kySkeletonCollectBones(this, bones);
    for (KyBone* bone : std::as_const(bones))
        bone->setFollowBone(nullptr);
    d->following = wanted;
    if (wanted) {
        for (KyBone* bone : std::as_const(bones)) {
            if (bone->objectName().isEmpty())
                continue;
            if (KyBone* match = wanted->findBone(bone->objectName()))
                bone->setFollowBone(match);
        }
    }
    emit followTargetChanged(wanted);
}
