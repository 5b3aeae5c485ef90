/*
 * Computes where a bone stands, either as a plain node or while following a bone of another
 * figure. calcWSTransform and calcLocalTransform first ask activeFollowBone; without an active one
 * KyNode does the work, otherwise the result combines the followed bone's transform, the bone's
 * own part and a turn toward the followed bone's far end. The link is a weak reference with three
 * connections, which have to be made and cut together with it. On loading, setPointer sets the
 * link quietly, and postLoadFile drops it if it leads back into the same figure.
 */
#include "elements/kybone.h"

#include "elements/kyposeriktargetflag.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfileio.h"
#include "fileio/kyfittobc.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kycontroller.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>

namespace {

constexpr short kyBoneFollowSection = 0x30;
// The section read decides about the end point: this one stores it and marks it as not used for
// aiming, the old one marks it as used.
constexpr short kyBoneEndPointSection = 0x31;
constexpr short kyBoneOldEndPointSection = 0x35;
constexpr short kyBoneOldFlagsSection = 0x36;
constexpr short kyBoneOldFitToSection = 0x37;
constexpr int kyBoneOldIKTargetBit = 0x10;
// Older files marked every bone as a possible end of a reaching chain.
constexpr unsigned int kyBoneIKTargetVersion = 0x00091204;
// Geometry of these versions was stored in the scene's frame, not the bone's.
constexpr int kyBoneFirstOwnFrameVersion = 0x00090D00;

// Follows lead from bone to bone across figures; a loop of them read from a damaged file would
// evaluate without end, so past this depth a bone falls back to its plain node transform.
constexpr int kyBoneMaxFollowDepth = 256;
// The core is loaded with its program (or with a library loaded in one), so its few counters take
// the static model: each use is then a plain read, not a call, on every bone's composition.
[[gnu::tls_model("initial-exec")]] thread_local int kyBoneFollowDepth = 0;
// Keeps one evaluation of a loop to a single warning.
[[gnu::tls_model("initial-exec")]] thread_local bool kyBoneLoopWarned = false;

// Counts one level of following for as long as it lives. When the outermost one goes, the warning
// is armed again, so a loop met in a later evaluation is reported too.
struct KyBoneFollowDepth
{
    KyBoneFollowDepth() { ++kyBoneFollowDepth; }
    ~KyBoneFollowDepth()
    {
        if (--kyBoneFollowDepth == 0)
            kyBoneLoopWarned = false;
    }
};

// Compares the whole name without regard to case: "LHand" matches, "LHand2" does not.
bool kyBoneIsHeadOrHand(const QString& name)
{
    const QString lower = name.toLower();
    return lower == QLatin1String("head") || lower == QLatin1String("lhand") || lower == QLatin1String("rhand");
}

// The inverse turn, provided q has unit length.
KyQuat kyBoneConjugate(const KyQuat& q)
{
    return KyQuat(-q.x, -q.y, -q.z, q.w);
}

// a then b.
KyQuat kyBoneThen(const KyQuat& a, const KyQuat& b)
{
    KyQuat r = a;
    r *= b;
    return r;
}

const KyBone* kyBoneFirstBoneChild(const KyNode* node)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        const KyNode* child = node->getNodeChild(i);
        if (child && child->isBone())
            return static_cast<const KyBone*>(child);
    }
    return nullptr;
}

} // namespace

struct KyBone::Private
{
    // Weak: a followed bone that is deleted leaves the bone following none.
    QPointer<KyBone> followBone;
    // When false, getEndPointRotation gives no turn wherever it would need this bone's end point.
    bool useEndPoint = true;
    // Makes getEndPointRotation aim by the end points even if the followed bone has a child bone.
    bool headOrHand = false;
};

KyBone::KyBone() : d(kyPropertyNew<Private>())
{
    for (KyFloatProperty* rotate : {getXRotControl(), getYRotControl(), getZRotControl()}) {
        rotate->setIsClamped(true);
        rotate->setMinMax(-180.0f, 180.0f);
    }
    setInheritScale(false);
}

KyBone::~KyBone() = default;

KyBone* KyBone::getFollowBone() const
{
    return d->followBone.data();
}

bool KyBone::isHeadOrHand() const
{
    return d->headOrHand;
}

bool KyBone::usesEndPoint() const
{
    return d->useEndPoint;
}

void KyBone::connectFollowBone(KyBone* bone)
{
    // removed and destroyed both end the following; transformChanged passes the followed bone's
    // movement on.
    connect(bone, &KyNode::removed, this, &KyBone::removeFollowBone);
    connect(bone, &KyNode::transformChanged, this, &KyBone::updateFollowedTransform);
    connect(bone, &QObject::destroyed, this, &KyBone::removeFollowBone);
}

void KyBone::disconnectFollowBone(KyBone* bone)
{
    // Has to undo the same three connections. One left over would let a bone no longer followed
    // end the link to its successor, since removeFollowBone drops whatever bone is followed at the
    // time.
    disconnect(bone, &KyNode::removed, this, &KyBone::removeFollowBone);
    disconnect(bone, &KyNode::transformChanged, this, &KyBone::updateFollowedTransform);
    disconnect(bone, &QObject::destroyed, this, &KyBone::removeFollowBone);
}

void KyBone::setFollowBone(KyBone* bone)
{
    // Without this, setting the same bone again would double its connections.
    if (bone == d->followBone)
        return;
    if (KyBone* old = d->followBone.data())
        disconnectFollowBone(old);
    // Set before the signal and the update, which both concern the new bone. Null means following
    // none.
    d->followBone = bone;
    if (bone)
        connectFollowBone(bone);
    emit followBoneChanged(bone);
    updateTransform();
}

void KyBone::removeFollowBone()
{
    // A bone that is being destroyed has already left the weak reference.
    if (d->followBone) {
        setFollowBone(nullptr);
    } else {
        // setFollowBone(nullptr) would see no difference to the empty reference and return, so the
        // signal and the update are given here.
        emit followBoneChanged(nullptr);
        updateTransform();
    }
}

void KyBone::setName(const char* name)
{
    // The flag stays when the bone is renamed later.
    if (kyBoneIsHeadOrHand(QString::fromUtf8(name)))
        d->headOrHand = true;
    KyNode::setName(name);
}

void KyBone::setNodeParent(KyNode* parent)
{
    KyNode::setNodeParent(parent);
}

QPixmap KyBone::getIcon() const
{
    // A core without an interface has no style to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::BonePixmap), &option);
}

void KyBone::setStorablePaths(const QString& path)
{
    KyObject* object = getObject();
    if (!object)
        return;
    // With the path "a/" and a skeleton named "Kim", the object gets "a/Kim/", if fixName leaves
    // the name as it is.
    QString own = path;
    if (KySkeleton* skeleton = getSkeleton())
        own += KyFileIO::fixName(skeleton->objectName()) + QLatin1Char('/');
    object->setStorablePaths(own);
}

// ---------------------------------------------------------------------------------------------
// Transforms

const KyBone* KyBone::activeFollowBone() const
{
    // The followed bone, if it can be used now. Both bones need a parent, because the methods that
    // follow read both parents without a test.
    const KyBone* follow = d->followBone.data();
    if (!follow || !getNodeParent() || !follow->getNodeParent())
        return nullptr;
    // Reached in a loop of follows, where the evaluation comes back to the same bones. Null makes
    // the caller use the plain node transform, which ends the recursion.
    if (kyBoneFollowDepth >= kyBoneMaxFollowDepth) {
        if (!kyBoneLoopWarned)
            qWarning("Loop of follow bones found in KyBone::calcWSTransform()");
        kyBoneLoopWarned = true;
        return nullptr;
    }
    return follow;
}

KyMatrix3 KyBone::calcLocalScale(KyTime t) const
{
    // The general scale multiplies each axis: 2 with an x scale of 1.5 gives 3. What counts is the
    // product, so 2 with 0.5 on each axis still returns the identity early.
    const double s = getScaleControl()->getLocalValue(t);
    const KyVec3 factors(float(getXScaleControl()->getLocalValue(t) * s), float(getYScaleControl()->getLocalValue(t) * s),
                         float(getZScaleControl()->getLocalValue(t) * s));
    KyMatrix3 m;
    if (factors.x == 1.0f && factors.y == 1.0f && factors.z == 1.0f)
        return m;
    // The scale acts along the bone's own axes.
    const KyQuat q = getOrientation();
    // Turns the bone's axes onto the main axes, scales there and turns back.
    m.rotate(kyBoneConjugate(q));
    m.scale(factors, false);
    m.rotate(q);
    return m;
}

// The bone's own transform without any following, from the node's kept values if there are some
// for t, else computed into fresh. The result may refer to fresh, which therefore has to outlive
// its use.
const KyNode::OwnTransform& KyBone::ownPart(KyTime t, bool withScale, OwnTransform& fresh) const
{
    OwnTransform* own = keptOwnTransform(t);
    if (!own) {
        // Names KyNode's version on purpose: the bone's own override goes through calcWSTransform,
        // which calls ownPart again.
        KyNode::calcLocalTransform(t, fresh.pos, fresh.rot, fresh.scale);
        own = &fresh;
    }
    // Computed when first asked for. It is marked as kept in the node's entry alone, since fresh
    // lasts for one call.
    if (withScale && !own->extraScaleKept) {
        own->extraScale = calcLocalScale(t);
        own->extraScaleUnit = own->extraScale.isIdentity();
        own->extraScaleKept = own != &fresh;
    }
    return *own;
}

void KyBone::getWSRootNodeTransform(KyTime t, const KyNode* followParent, KyVec3& pos, KyQuat& rot,
                                    KyMatrix3& scale) const
{
    // For a followed bone that hangs directly on its skeleton: its world transform is the base,
    // and the bone's own part is added on top. Callers make sure that a bone is followed.
    d->followBone->getWSTransform(t, pos, rot, scale);
    OwnTransform fresh;
    const OwnTransform& own = ownPart(t, false, fresh);
    // Uses the followed bone's rotation and scale, so it has to come before both are replaced
    // below.
    pos += rot.multVec(scale * own.pos);
    rot = kyBoneThen(rot, own.rot);
    scale = own.scale;
    if (followParent)
        scale *= followParent->getWSScale(t);
}

// The turn that points this bone to where the followed bone's far end lies, expressed in the frame
// of rot. The far end is the first child bone's origin or, for a head, a hand or a followed bone
// without child bones, the end point.
KyQuat KyBone::getEndPointRotation(KyTime t, const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale) const
{
    const KyBone* follow = d->followBone.data();
    const KyBone* child = d->headOrHand ? nullptr : kyBoneFirstBoneChild(follow);
    KyVec3 mine;
    KyVec3 theirs;
    if (child) {
        const KyBone* match = nullptr;
        // Each copy of a name counts its text's references up and down: the followed one is taken once.
        const QString childName = child->objectName();
        // The child of the same name gives the direction on this side, so both sides measure to
        // the corresponding joint. Without such a child the bone's end point stands in.
        for (int i = 0; i < getNumNodeChildren() && !match; ++i) {
            const KyNode* node = getNodeChild(i);
            if (node && node->isBone() && node->objectName() == childName)
                match = static_cast<const KyBone*>(node);
        }
        if (match) {
            mine = match->getOrigin() - getOrigin();
        } else {
            if (!d->useEndPoint)
                return KyQuat();
            mine = getEndPoint() - getOrigin();
        }
        theirs = child->getOrigin() - follow->getOrigin();
    } else {
        if (!d->useEndPoint)
            return KyQuat();
        mine = getEndPoint() - getOrigin();
        theirs = follow->getEndPoint() - follow->getOrigin();
    }
    theirs *= scale;
    mine *= scale;
    KyVec3 fp;
    KyQuat fq;
    KyMatrix3 fm;
    follow->getWSTransform(t, fp, fq, fm);
    // Takes the followed far end into the world, makes it relative to this bone's position and
    // turns it back into the frame of rot, where mine is measured.
    theirs = fq.multVec(theirs) + fp - pos;
    theirs = kyBoneConjugate(rot).multVec(theirs);
    // A zero direction on either side turns nothing.
    return mine.getRotationTo(theirs);
}

void KyBone::calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    const KyBone* follow = activeFollowBone();
    if (!follow) {
        KyNode::calcWSTransform(t, pos, rot, scale);
        return;
    }
    // Counts this level before the calls below, which may come back here through the followed
    // bone.
    const KyBoneFollowDepth depth;
    const KyNode* parent = getNodeParent();
    const KyNode* followParent = follow->getNodeParent();
    if (followParent->isSkeleton()) {
        getWSRootNodeTransform(t, followParent, pos, rot, scale);
        return;
    }
    KyMatrix3 followScale;
    // A root bone takes the followed bone's whole world transform. Another bone stays on its own
    // parent and takes just the followed bone's local movement, so the figure keeps its own
    // proportions.
    if (parent->isSkeleton()) {
        follow->getWSTransform(t, pos, rot, scale);
        followScale = follow->getLocalScale(t);
    } else {
        parent->getWSTransform(t, pos, rot, scale);
        KyVec3 lp;
        KyQuat lq;
        follow->getLocalTransform(t, lp, lq, followScale);
        // Local positions are relative to the rest offset between the origins, which is added here
        // from this figure's own bones.
        lp += getOrigin() - parent->getOrigin();
        pos += rot.multVec(scale * lp);
        rot = kyBoneThen(lq, rot);
    }
    OwnTransform fresh;
    const OwnTransform& own = ownPart(t, true, fresh);
    pos += rot.multVec(scale * own.pos);
    // Needs the position with the own part already added, and the scale before it is replaced
    // below.
    rot = kyBoneThen(getEndPointRotation(t, pos, rot, scale), rot);
    // The own rotation acts first, then the turn toward the far end, then the inherited one.
    rot = kyBoneThen(own.rot, rot);
    // Starts again from the skeleton's scale, so that the scale of a bone further up is not passed
    // down.
    if (const KySkeleton* skeleton = getSkeleton())
        scale = skeleton->getWSScale(t);
    // Most bones scale by nothing: the products by the identity are skipped.
    if (!followScale.isIdentity())
        scale *= followScale;
    if (!own.extraScaleUnit)
        scale *= own.extraScale;
}

void KyBone::calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (!activeFollowBone()) {
        KyNode::calcLocalTransform(t, pos, rot, scale);
        return;
    }
    const KyBoneFollowDepth depth;
    const KyNode* parent = getNodeParent();
    // Works backward from the world transform, so both methods agree while the bone follows.
    calcWSTransform(t, pos, rot, scale);
    KyVec3 pp;
    KyQuat pq;
    KyMatrix3 pm;
    parent->getWSTransform(t, pp, pq, pm);
    // Undoes the steps of calcWSTransform in reverse order. With an unturned parent at y = 100
    // scaled by 2 and the bone at y = 140, 40 becomes 20; origins at y = 10 for the parent and 25
    // for the bone leave 20 + 10 - 25 = 5.
    pos = kyBoneConjugate(pq).multVec(pos - pp);
    pos = pm.inverse() * pos;
    pos += parent->getOrigin() - getOrigin();
    rot = kyBoneThen(rot, kyBoneConjugate(pq));
    if (const KySkeleton* skeleton = getSkeleton())
        scale *= skeleton->getLocalScale(t).inverse();
}

// ---------------------------------------------------------------------------------------------
// Files

void KyBone::save(KyOutFile* file) const
{
    KyNode::save(file);
    if (d->followBone)
        file->writePointerSection(kyBoneFollowSection, d->followBone.data(), 0);
    // Written just for an end point that is not used for aiming, because reading this section
    // clears the flag.
    if (!d->useEndPoint)
        file->writeVecSection(kyBoneEndPointSection, getEndPoint());
}

void KyBone::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyBoneFollowSection:
        file->readPointer();
        break;
    case kyBoneEndPointSection:
    case kyBoneOldEndPointSection: {
        KyVec3 endPoint;
        // A failed read leaves both the end point and its flag as they were.
        if (file->readVec(endPoint) != 0)
            break;
        setEndPoint(endPoint);
        d->useEndPoint = sectionId == kyBoneOldEndPointSection;
        break;
    }
    case kyBoneOldFlagsSection: {
        int flags = 0;
        if (file->readInt(flags) == 0 && (flags & kyBoneOldIKTargetBit))
            addDataItem(kyPropertyNew<KyPoserIKTargetFlag>());
        break;
    }
    case kyBoneOldFitToSection:
        // Runs before the references are read; setPointer then hands over their targets one by
        // one.
        kyGetFitToBC(file);
        while (file->readPointer() == 0) {
        }
        break;
    default:
        KyNode::loadSection(file, sectionId);
        break;
    }
}

void KyBone::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyBoneFollowSection: {
        auto* bone = kyPropertyCast<KyBone>(target, "KyBone");
        if (bone == d->followBone)
            break;
        // A bone that followed itself would take its own destruction for its followed bone's,
        // and a root bone gets no postLoadFile to cut the loop.
        if (bone == this) {
            qWarning("Bone read as following itself refused in KyBone::setPointer()");
            break;
        }
        // Relinks like setFollowBone, but without its signal and transform update, as the file is
        // still being read.
        if (d->followBone)
            disconnectFollowBone(d->followBone.data());
        d->followBone = bone;
        if (bone)
            connectFollowBone(bone);
        break;
    }
    case kyBoneOldFitToSection:
        kyFitToBCAddBone(kyPropertyCast<KyController>(target, "KyController"));
        break;
    default:
        KyNode::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyBone::cutFollowLoop()
{
    const KySkeleton* figure = getSkeleton();
    QSet<const KyBone*> visited;
    // Climbs from followed bone to followed bone. If A1 follows B1 and B1 follows A2 of A1's
    // figure, the second step finds that figure and cuts A1's link. The visited set ends the walk
    // in a loop that does not pass through this figure.
    for (const KyBone* up = d->followBone.data(); up && !visited.contains(up); up = up->getFollowBone()) {
        if (up == this || (figure && up->getSkeleton() == figure)) {
            qWarning("Follow bone leading back into its own figure refused in KyBone::postLoadFile()");
            setFollowBone(nullptr);
            return;
        }
        visited.insert(up);
    }
}

void KyBone::postLoadFile(const KyInFile* file)
{
    KyNode::postLoadFile(file);
    if (KyObject* object = getObject()) {
        // The bone's rest frame: turned by its orientation, then moved to its origin. It is
        // applied below to old geometry that has not been changed since.
        KyMatrix3 frame;
        frame.rotate(getOrientation());
        frame.translate(getOrigin());
        for (int i = 0; i < object->getNumShapes(); ++i) {
            KyGeometry* geometry = object->getShape(i)->getGeometry();
            if (!geometry)
                continue;
            const int version = geometry->getFileVersion();
            if (version >= 1 && version < kyBoneFirstOwnFrameVersion && !geometry->hasChanged())
                geometry->transform(frame);
        }
    }
    if (file->getVersion() < kyBoneIKTargetVersion)
        addDataItem(kyPropertyNew<KyPoserIKTargetFlag>());
    if (kyBoneIsHeadOrHand(objectName()))
        d->headOrHand = true;
    // Comes last, because cutting the link updates the transform, which should find the bone fully
    // loaded.
    cutFollowLoop();
}
