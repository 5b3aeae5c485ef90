#include "elements/kyskeleton.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "fileio/kyfittobc.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyskeletonproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyweld.h"
#include "shapes/kyvertexmesh.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>

namespace {

constexpr short kyOldBonesSection = 0x30;
constexpr short kyFollowControlSection = 0x31;
constexpr short kyOldScaleSection = 0x32;
constexpr short kyFollowSection = 0x33;
constexpr short kyWeldsSection = 0x34;
constexpr short kySkeletonPropertiesSection = 0x11;
// Older files tied fitted figures by controllers that the follow's links replace.
constexpr unsigned int kySkeletonFollowLinksVersion = 0x01020601;
constexpr int kyScaleLinks = 4;

void kySkeletonCollectBones(const KyNode* node, QList<KyBone*>& bones)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        if (auto* bone = qobject_cast<KyBone*>(node->getNodeChild(i))) {
            bones.append(bone);
            kySkeletonCollectBones(bone, bones);
        }
    }
}

template <class Key>
KyBone* kySkeletonFindBone(const KyNode* node, const QString& wanted, Key key)
{
    for (int i = node->getNumNodeChildren() - 1; i >= 0; --i) {
        auto* bone = qobject_cast<KyBone*>(node->getNodeChild(i));
        if (!bone)
            continue;
        if (key(bone) == wanted)
            return bone;
        if (KyBone* found = kySkeletonFindBone(bone, wanted, key))
            return found;
    }
    return nullptr;
}

// Scale, X Scale, Y Scale and Z Scale, the order of the follow's links.
KyFloatProperty* kySkeletonScale(const KyNode* node, int which)
{
    switch (which) {
    case 0:
        return node->getScaleControl();
    case 1:
        return node->getXScaleControl();
    case 2:
        return node->getYScaleControl();
    default:
        return node->getZScaleControl();
    }
}

} // namespace

// The figure followed now, and the links that add its scale to this one's.
struct KySkeleton::FollowRecord
{
    // Weak: the scene may delete the followed figure.
    QPointer<KySkeleton> target;
    // Each lives in this skeleton's scale property, which deletes it.
    QPointer<KyERCLink> links[kyScaleLinks];
};

struct KySkeleton::Private
{
    // One of the skeleton's properties, which the skeleton deletes.
    // Guarded: a damaged file can hand this figure a control that another element owns.
    QPointer<KySkeletonProperty> followControl;
    std::unique_ptr<FollowRecord> record;
    QList<KyWeld*> welds;
};

KySkeleton::KySkeleton() : d(kyPropertyNew<Private>())
{
    auto* control = kyPropertyNew<KySkeletonProperty>(QStringLiteral("Fit to"), false, false);
    control->setLabel(tr("Fit to"));
    addPropertyToList(control);
    setFollowControl(control);
    connect(this, &KyNode::selectabilityChanged, this, &KySkeleton::setBoneSel);
    connect(this, &KyNode::visibilityChanged, this, &KySkeleton::setBoneVis);
}

KySkeleton::~KySkeleton()
{
    // A damaged file can leave the follow control naming this figure itself: its end, which the
    // control hears of, must not come back to a figure half destroyed.
    if (d->followControl)
        disconnect(d->followControl, nullptr, this, nullptr);
    // The links belong to the scale properties, which go with the node.
    if (d->record && d->record->target)
        disconnect(d->record->target.data(), &KyNode::aboutToBeRemoved, this, &KySkeleton::stopFollowing);
    d->record.reset();
    d->welds.clear();
}

void KySkeleton::setFollowControl(KySkeletonProperty* control)
{
    if (d->followControl)
        disconnect(d->followControl, &KyProperty::currentValueChanged, this, &KySkeleton::updateFollowControl);
    d->followControl = control;
    if (!control)
        return;
    // A figure cannot follow itself.
    control->exclude(this);
    connect(control, &KyProperty::currentValueChanged, this, &KySkeleton::updateFollowControl);
}

KySkeletonProperty* KySkeleton::getFollowControl() const
{
    return d->followControl;
}

KySkeleton* KySkeleton::getFollowTarget() const
{
    return d->followControl ? d->followControl->getSkeletonValue() : nullptr;
}

void KySkeleton::setFollowTarget(KySkeleton* skeleton)
{
    if (d->followControl)
        d->followControl->setValue(skeleton);
}

void KySkeleton::stopFollowing()
{
    if (d->followControl)
        d->followControl->setValue(nullptr);
}

void KySkeleton::updateFollowControl()
{
    changeFollowTarget();
}

// ---------------------------------------------------------------------------------------------
// Bones

void KySkeleton::getAllBones(QList<KyBone*>& list) const
{
    list.clear();
    kySkeletonCollectBones(this, list);
}

QVariant KySkeleton::getAllBones() const
{
    QList<KyBone*> bones;
    getAllBones(bones);
    QObjectList objects;
    objects.reserve(bones.size());
    for (KyBone* bone : std::as_const(bones))
        objects.append(bone);
    return QVariant::fromValue(objects);
}

KyBone* KySkeleton::findBone(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return kySkeletonFindBone(this, name, [](const KyBone* bone) { return bone->objectName(); });
}

KyBone* KySkeleton::findBoneByLabel(const QString& label) const
{
    if (label.isEmpty())
        return nullptr;
    return kySkeletonFindBone(this, label, [](const KyBone* bone) { return bone->getLabel(); });
}

void KySkeleton::setBoneSel()
{
    QList<KyBone*> bones;
    getAllBones(bones);
    for (KyBone* bone : std::as_const(bones))
        bone->setSelectable(isSelectable());
}

void KySkeleton::setBoneVis()
{
    QList<KyBone*> bones;
    getAllBones(bones);
    for (KyBone* bone : std::as_const(bones))
        bone->setVisible(isVisible());
}

// ---------------------------------------------------------------------------------------------
// Following

bool KySkeleton::followLeadsBack(const KySkeleton* target) const
{
    // A figure read from a file may follow through its record before its control names anyone.
    const auto next = [](const KySkeleton* s) -> const KySkeleton* {
        if (s->d->record && s->d->record->target)
            return s->d->record->target.data();
        return s->getFollowTarget();
    };
    QSet<const KySkeleton*> visited;
    for (const KySkeleton* up = target; up && !visited.contains(up); up = next(up)) {
        if (up == this)
            return true;
        visited.insert(up);
    }
    return false;
}

void KySkeleton::setLink(int which, KyERCLink* link)
{
    FollowRecord& record = *d->record;
    KyERCLink* old = record.links[which].data();
    if (old && old != link) {
        if (auto* prop = qobject_cast<KyProperty*>(old->parent()))
            prop->removeController(old);
    }
    record.links[which] = link;
}

void KySkeleton::stopRecord()
{
    std::unique_ptr<FollowRecord> record = std::move(d->record);
    if (!record)
        return;
    if (record->target) {
        disconnect(record->target.data(), &KyNode::aboutToBeRemoved, this, &KySkeleton::stopFollowing);
        QList<KyBone*> bones;
        getAllBones(bones);
        for (KyBone* bone : std::as_const(bones))
            bone->setFollowBone(nullptr);
    }
    for (int i = 0; i < kyScaleLinks; ++i) {
        if (KyERCLink* link = record->links[i].data()) {
            if (auto* prop = qobject_cast<KyProperty*>(link->parent()))
                prop->removeController(link);
        }
    }
}

void KySkeleton::startFollowing(KySkeleton* target, bool withLinks)
{
    if (!d->record)
        d->record.reset(kyPropertyNew<FollowRecord>());
    FollowRecord& record = *d->record;
    if (!target || target == record.target)
        return;
    if (record.target)
        disconnect(record.target.data(), &KyNode::aboutToBeRemoved, this, &KySkeleton::stopFollowing);
    record.target = target;
    connect(target, &KyNode::aboutToBeRemoved, this, &KySkeleton::stopFollowing);

    QList<KyBone*> bones;
    getAllBones(bones);
    for (KyBone* bone : std::as_const(bones)) {
        if (bone->objectName().isEmpty())
            continue;
        if (KyBone* match = target->findBone(bone->objectName()))
            bone->setFollowBone(match);
    }
    if (!withLinks)
        return;
    // The scale adds the followed figure's less one on every axis.
    for (int i = 0; i < kyScaleLinks; ++i) {
        auto* link = kyPropertyNew<KyERCLink>(kySkeletonScale(target, i), 1.0, -1.0);
        kySkeletonScale(this, i)->insertController(link, -1);
        setLink(i, link);
    }
}

void KySkeleton::changeFollowTarget()
{
    KySkeleton* current = d->record ? d->record->target.data() : nullptr;
    KySkeleton* wanted = getFollowTarget();
    if (wanted == current)
        return;
    // Figures that follow each other round in a circle would each wait for the other.
    if (wanted && followLeadsBack(wanted)) {
        d->followControl->setValue(current);
        return;
    }
    stopRecord();
    if (wanted)
        startFollowing(wanted, true);
    emit followTargetChanged(wanted);
}

// ---------------------------------------------------------------------------------------------
// Welds

void KySkeleton::addWeld(KyWeld* weld)
{
    if (!weld)
        return;
    if (d->welds.contains(weld)) {
        qWarning("Attempted to add duplicate weld in KySkeleton::addWeld()");
        return;
    }
    d->welds.append(weld);
    // Not owned: a weld deleted elsewhere leaves the list.
    connect(weld, &QObject::destroyed, this, [this, weld]() {
        if (d->welds.removeOne(weld))
            emit weldListChanged();
    });
    emit weldListChanged();
}

void KySkeleton::removeWeld(KyWeld* weld)
{
    if (!d->welds.removeOne(weld))
        return;
    disconnect(weld, &QObject::destroyed, this, nullptr);
    // A weld read from a file goes to the caller with its removal.
    if (weld->parent() == this)
        weld->setParent(nullptr);
    emit weldListChanged();
}

int KySkeleton::getNumWelds() const
{
    return int(d->welds.size());
}

KyWeld* KySkeleton::getWeld(int i) const
{
    if (i < 0 || i >= d->welds.size()) {
        qWarning("Index out of range in KySkeleton::getWeld()");
        return nullptr;
    }
    return d->welds.at(i);
}

QListIterator<KyWeld*> KySkeleton::weldListIterator() const
{
    return QListIterator<KyWeld*>(d->welds);
}

void KySkeleton::update(bool isRender)
{
    KyNode::update(isRender);
    // A weld's update may not change the list, but a copy costs nothing next to the welds.
    const QList<KyWeld*> welds = d->welds;
    for (KyWeld* weld : welds)
        weld->update(isRender);
}

// ---------------------------------------------------------------------------------------------
// Icon and boxes

QPixmap KySkeleton::getIcon() const
{
    // A core without an interface has no style to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::SkeletonPixmap), &option);
}

namespace {

// Whether the node's own object holds geometry of its own: a figure file often gives the figure
// node an object whose mesh has no vertex, whose box is a point at the origin.
bool kySkeletonHasOwnGeometry(KyNode* node)
{
    node->update(false);
    const KyObject* object = node->getObject();
    const KyVertexMesh* geometry = object && object->getNumShapes() > 0 ? object->getCachedGeom() : nullptr;
    return geometry && geometry->getNumVertices() > 0;
}

} // namespace

KyBox3 KySkeleton::getLocalBoundingBox()
{
    KyBox3 box;
    if (kySkeletonHasOwnGeometry(this))
        box = getObject()->getLocalBoundingBox();
    QList<KyBone*> bones;
    getAllBones(bones);
    if (bones.isEmpty())
        return box;
    const KyMatrix3 toSkeleton = getWSTransform().inverse();
    for (KyBone* bone : std::as_const(bones))
        box.include(bone->getWSBoundingBox() * toSkeleton);
    return box;
}

KyBox3 KySkeleton::getWSBoundingBox()
{
    KyBox3 box;
    if (kySkeletonHasOwnGeometry(this))
        box = getObject()->getBoundingBox();
    QList<KyBone*> bones;
    getAllBones(bones);
    for (KyBone* bone : std::as_const(bones))
        box.include(bone->getWSBoundingBox());
    return box;
}

KyOrientedBox3 KySkeleton::getLocalOrientedBox()
{
    return KyOrientedBox3(getLocalBoundingBox(), KyVec3(0, 0, 0), getOrientation(), KyVec3(1, 1, 1));
}

// ---------------------------------------------------------------------------------------------
// Files

void KySkeleton::save(KyOutFile* file) const
{
    KyNode::save(file);
    file->writePointerSection(kyFollowControlSection, d->followControl, 0);
    if (d->record) {
        file->startSection(kyFollowSection);
        file->writePointer(d->record->target.data(), 0);
        for (int i = 0; i < kyScaleLinks; ++i)
            file->writePointer(d->record->links[i].data(), short(i + 1));
        file->endSection();
    }
    if (!d->welds.isEmpty()) {
        file->startSection(kyWeldsSection);
        for (const KyWeld* weld : std::as_const(d->welds))
            file->writePointer(weld, 0);
        file->endSection();
    }
}

void KySkeleton::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyOldBonesSection:
    case kyWeldsSection:
        while (file->readPointer() == 0) {
        }
        break;
    case kyFollowControlSection:
        file->readPointer();
        break;
    case kyFollowSection:
        for (int i = 0; i <= kyScaleLinks; ++i) {
            if (file->readPointer() != 0)
                break;
        }
        break;
    case kyOldScaleSection: {
        KyVec3 scale;
        if (file->readVec(scale) != 0)
            break;
        if (scale.x == scale.y && scale.y == scale.z) {
            getScaleControl()->setDefaultValue(scale.x);
        } else {
            getXScaleControl()->setDefaultValue(scale.x);
            getYScaleControl()->setDefaultValue(scale.y);
            getZScaleControl()->setDefaultValue(scale.z);
        }
        break;
    }
    default:
        KyNode::loadSection(file, sectionId);
        break;
    }
}

void KySkeleton::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyOldBonesSection:
        break;
    case kyFollowControlSection: {
        auto* control = kyPropertyCast<KySkeletonProperty>(target, "KySkeletonProperty");
        // A control that the file names only here takes the constructor's place in the list, as
        // a listed one does, so the skeleton owns what it works through.
        if (control && !control->getOwner())
            KyElement::setPointer(file, kySkeletonPropertiesSection, 0, control);
        setFollowControl(control);
        break;
    }
    case kyFollowSection:
        if (pointerId < 0 || pointerId > kyScaleLinks) {
            qWarning("Unknown pointer identifier for KY_FOLLOW_SKELETON_SECTION in  KySkeleton::setPointer()");
            break;
        }
        if (pointerId == 0) {
            auto* skeleton = kyPropertyCast<KySkeleton>(target, "KySkeleton");
            if (!d->record)
                d->record.reset(kyPropertyNew<FollowRecord>());
            startFollowing(skeleton, false);
        } else {
            auto* link = kyPropertyCast<KyERCLink>(target, "KyERCLink");
            if (!d->record)
                d->record.reset(kyPropertyNew<FollowRecord>());
            setLink(pointerId - 1, link);
        }
        break;
    case kyWeldsSection:
        if (auto* weld = kyPropertyCast<KyWeld>(target, "KyWeld")) {
            // Nothing else keeps a weld that the reader made: the figure it was read into frees
            // it. A weld made in code stays its maker's.
            if (!weld->parent())
                weld->setParent(this);
            addWeld(weld);
        }
        break;
    default:
        KyNode::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KySkeleton::postLoadFile(const KyInFile* file)
{
    KyNode::postLoadFile(file);
    if (file->getVersion() < kySkeletonFollowLinksVersion) {
        kyGetFitToBC(file);
        for (int i = 0; i < kyScaleLinks; ++i)
            kyFitToBCAddControllers(kySkeletonScale(this, i));
        changeFollowTarget();
    }
    // A file can name a figure that follows this one; followed, each would wait for the other.
    const KySkeleton* recorded = d->record ? d->record->target.data() : nullptr;
    if (followLeadsBack(recorded) || followLeadsBack(getFollowTarget())) {
        qWarning("Follow of a figure that follows back refused in KySkeleton::postLoadFile()");
        if (d->followControl)
            d->followControl->setValue(nullptr);
        if (d->record) {
            stopRecord();
            emit followTargetChanged(nullptr);
        }
    }
}
