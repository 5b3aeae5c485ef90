#include "elements/kybone.h"

#include "properties/kytpropertyhelpers.h"

#include <QtCore/QPointer>

struct KyBone::Private
{
    // Weak: a followed bone that is deleted leaves the bone following none.
    QPointer<KyBone> followBone;
};

KyBone::KyBone() : d(kyPropertyNew<Private>()) {}

KyBone::~KyBone() = default;

KyBone* KyBone::getFollowBone() const
{
    return d->followBone.data();
}

void KyBone::setFollowBone(KyBone* bone)
{
    if (bone == d->followBone)
        return;
    if (KyBone* old = d->followBone.data()) {
        disconnect(old, &KyNode::removed, this, &KyBone::removeFollowBone);
        disconnect(old, &KyNode::transformChanged, this, &KyBone::updateTransform);
        disconnect(old, &QObject::destroyed, this, &KyBone::removeFollowBone);
    }
    d->followBone = bone;
    if (bone) {
        connect(bone, &KyNode::removed, this, &KyBone::removeFollowBone);
        connect(bone, &KyNode::transformChanged, this, &KyBone::updateTransform);
        connect(bone, &QObject::destroyed, this, &KyBone::removeFollowBone);
    }
    emit followBoneChanged(bone);
    updateTransform();
}

void KyBone::removeFollowBone()
{
    // A bone that is being destroyed has already left the weak reference.
    if (d->followBone)
        setFollowBone(nullptr);
    else
        emit followBoneChanged(nullptr);
}
