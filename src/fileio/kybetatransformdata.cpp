/*
 * Converts nodes of the old transform model, placed by a saved base transform plus their controls,
 * to the origin, orientation and end point that nodes hold now. While a file is read,
 * kyGetBetaTransformData() hands out a record per node, kept by one finalizer for the whole read.
 * kyBetaTransformPostLoad() then converts a node after its parents, and for non-bones with a
 * parent also samples the old world transform at their keyed times into the record. That transform
 * is worked out recursively through the parent and follow records, whose lookups are remembered,
 * so the records have to exist before the first lookup.
 */
#include "fileio/kybetatransformdata.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "fileio/kynodebetatransformfinalizer.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyobjectoffset.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Files before these versions keep the old transform model, and before the second a node's
// object has a name of its own.
constexpr unsigned int kyBetaNameVersion = 0x00091506;

// The finalizer of the read under way.
QPointer<KyNodeBetaTransformFinalizer>& kyBetaFinalizer()
{
    // The pointer clears itself when the finalizer is deleted. It is shared by every lookup here,
    // so it serves one read at a time.
    static QPointer<KyNodeBetaTransformFinalizer> finalizer;
    return finalizer;
}

} // namespace

KyBetaTransformData::KyBetaTransformData(KyNode* owner) : node(owner) {}

KyBetaTransformData* kyGetBetaTransformData(KyNode* node, KyInFile* file, bool create)
{
    QPointer<KyNodeBetaTransformFinalizer>& finalizer = kyBetaFinalizer();
    // A finished finalizer may still exist, and its records must not be taken for those of the
    // next read.
    if (finalizer && finalizer->isFinished())
        finalizer = nullptr;
    if (!node)
        return nullptr;
    if (KyBetaTransformData* record = finalizer ? finalizer->findRecord(node) : nullptr)
        return record;
    // Records live only as long as a read: without a file nothing would ever release them.
    if (!create || (!finalizer && !file))
        return nullptr;
    if (!finalizer) {
        finalizer = new (std::nothrow) KyNodeBetaTransformFinalizer;
        if (!finalizer)
            throw QString(QStringLiteral("Out of Memory"));
        // This point is reached only with a file, whose signal triggers finalize(); later records
        // join the same finalizer without another connection.
        QObject::connect(file, &KyInFile::readFinished, finalizer.data(), &KyNodeBetaTransformFinalizer::finalize);
    }
    return finalizer->addRecord(node);
}

// ---------------------------------------------------------------------------------------------
// The transforms of the old model

KyBetaTransformData* KyBetaTransformData::parentRecord()
{
    // A miss is remembered as well as a hit: called before the parent has its record, this would
    // return null from then on.
    if (!m_parentLooked && node) {
        m_parentLooked = true;
        m_parentRecord = kyGetBetaTransformData(node->getNodeParent(), nullptr, false);
    }
    return m_parentRecord;
}

KyBetaTransformData* KyBetaTransformData::followRecord()
{
    if (!m_followLooked && node) {
        m_followLooked = true;
        auto* bone = qobject_cast<KyBone*>(node.data());
        m_followRecord = bone ? kyGetBetaTransformData(bone->getFollowBone(), nullptr, false) : nullptr;
    }
    return m_followRecord;
}

// A transform of the old model: position, rotation and scale matrix.
struct KyBetaXform
{
    KyVec3 p = KyVec3(0.0f, 0.0f, 0.0f);
    KyQuat q;
    KyMatrix3 m;
};

struct KyBetaTransformMath
{
    using R = KyBetaTransformData;

    static KyQuat conj(KyQuat q)
    {
        q.invert();
        return q;
    }
    // q·Q: q first, then Q.
    static KyQuat before(const KyQuat& q, const KyQuat& Q)
    {
        KyQuat out = q;
        out *= Q;
        return out;
    }
    static KyVec3 times(KyVec3 v, const KyMatrix3& m)
    {
        v *= m;
        return v;
    }
    // The scale matrix of the node for a scale vector, in the frame of its orientation.
    static KyMatrix3 scaleMatrix(const KyNode& n, const KyVec3& v)
    {
        KyMatrix3 m;
        // The scale runs along the node's own axes: turned to them, scaled and turned back. The
        // orientation is read at the call, so the result can change once kyBetaConvert() has set a
        // new one.
        m.rotate(conj(n.getOrientation()));
        m.scale(v, false);
        m.rotate(n.getOrientation());
        return m;
    }
    static KyBetaXform base(const R& r)
    {
        return {r.baseTranslation, r.baseOrientation, scaleMatrix(*r.node, r.baseScale)};
    }
    static KyBetaXform control(const R& r)
    {
        // Takes the controls' current values, which is why kyBetaSampleKeys() moves the scene's
        // time before it asks for a world transform.
        const KyNode& n = *r.node;
        constexpr float toRadians = 0.01745329052209854f;
        const KyVec3 t(float(n.getXPosControl()->getValue()), float(n.getYPosControl()->getValue()),
                       float(n.getZPosControl()->getValue()));
        const KyVec3 a(float(n.getXRotControl()->getValue()) * toRadians, float(n.getYRotControl()->getValue()) * toRadians,
                       float(n.getZRotControl()->getValue()) * toRadians);
        const float s = float(n.getScaleControl()->getValue());
        const KyVec3 scale(float(n.getXScaleControl()->getValue()) * s, float(n.getYScaleControl()->getValue()) * s,
                           float(n.getZScaleControl()->getValue()) * s);
        KyQuat q;
        q.setValue(n.getRotationOrder(), a);
        return {t, q, scaleMatrix(n, scale)};
    }
    static KyVec3 endVector(const R& r) { return r.converted ? r.endVector : r.node->getEndPoint(); }
    static KySkeleton* skeletonOf(const KyNode& n) { return n.getSkeleton(); }
    static bool follows(const R& r)
    {
        const auto* bone = qobject_cast<const KyBone*>(r.node.data());
        return bone && bone->getFollowBone();
    }

    // The old world transform W; false (and out untouched) where a record it needs is missing
    // or bones follow each other in a loop.
    static bool world(R& r, KyBetaXform& out)
    {
        if (!r.node)
            return false;
        // Entered again while still being worked out, this record depends on itself, as when two
        // bones follow each other. The false travels back through the callers, and each world()
        // call on the way clears its own flag.
        if (r.m_busy) {
            KyBetaTransformMath::warnLoop();
            return false;
        }
        r.m_busy = true;
        const bool ok = follows(r) ? followerWorld(r, out) : plainWorld(r, out);
        r.m_busy = false;
        return ok;
    }

    static bool plainWorld(R& r, KyBetaXform& out)
    {
        const KyNode& n = *r.node;
        const KyBetaXform c = control(r);
        // The control transform inside the base: with no rotations, a base x of 10 and a control x
        // of 2 give 12. Under a parent at x 5 with scale 2 the position becomes 12 * 2 + 5 = 29.
        KyBetaXform w{r.baseOrientation.multVec(c.p) + r.baseTranslation, before(c.q, r.baseOrientation), c.m};
        if (KyNode* parent = n.getNodeParent()) {
            KyBetaXform pw;
            if (R* pr = r.parentRecord()) {
                if (!world(*pr, pw))
                    return false;
            } else {
                parent->getWSTransform(pw.p, pw.q, pw.m);
            }
            w.p = pw.q.multVec(times(w.p, pw.m)) + pw.p;
            w.q *= pw.q;
            // Bones take the skeleton's scale instead of the parent's; the position above has been
            // scaled by the parent either way.
            if (qobject_cast<const KyBone*>(&n)) {
                if (KySkeleton* skeleton = skeletonOf(n))
                    w.m *= skeleton->getWSScale();
            } else if (n.inheritsScale()) {
                w.m *= pw.m;
            }
        }
        out = w;
        return true;
    }

    static bool followerWorld(R& r, KyBetaXform& out)
    {
        R* f = r.followRecord();
        R* p = r.parentRecord();
        R* fp = f ? f->parentRecord() : nullptr;
        if (!f || !p || !fp || !fp->node || !p->node)
            return false;
        KyBetaXform w;
        // The followed bone hangs right under its skeleton: the follower takes its world place,
        // adds its own controls and gets no correcting turn.
        if (auto* skeleton = qobject_cast<KySkeleton*>(fp->node.data())) {
            if (!world(*f, w))
                return false;
            const KyBetaXform c = control(r);
            w.p += w.q.multVec(w.m * c.p);
            w.q *= c.q;
            w.m = c.m;
            w.m *= skeleton->getWSScale();
            out = w;
            return true;
        }
        // Here the follower itself hangs under the skeleton, so it starts from the followed bone's
        // world place rather than from its parent.
        if (auto* skeleton = qobject_cast<KySkeleton*>(p->node.data())) {
            if (!world(*f, w))
                return false;
            w.m = skeleton->getWSScale();
        } else {
            if (!world(*p, w))
                return false;
            KyBetaXform rel;
            // Fills in bones that the follower's chain lacks. When the source chain is hip, knee,
            // foot and the follower's is only hip and foot, the walk from the foot stops at the
            // hip and yields the knee's controls. With no bone left out relative() returns false.
            if (relative(p->followRecord(), *f, rel)) {
                w.p += w.q.multVec(w.m * rel.p);
                w.q = before(rel.q, w.q);
            }
            const KyBetaXform b = base(r);
            w.p += w.q.multVec(w.m * b.p);
            w.q = before(b.q, w.q);
            w.m = b.m;
            if (KySkeleton* skeleton = skeletonOf(*r.node))
                w.m *= skeleton->getWSScale();
            const KyBetaXform cf = control(*f);
            w.p += w.q.multVec(w.m * cf.p);
            w.q = before(cf.q, w.q);
        }
        const KyBetaXform c = control(r);
        w.p += w.q.multVec(w.m * c.p);
        KyQuat k;
        // The turn is found from the follower's final position, so its position controls are added
        // before and its rotation controls after.
        if (!correction(r, *f, w.p, w.q, k))
            return false;
        w.q = before(k, w.q);
        w.q = before(c.q, w.q);
        w.m *= c.m;
        out = w;
        return true;
    }

    // The transform from cur's frame up to the frame below stop; false when there is none.
    static bool relative(const R* stop, R& cur, KyBetaXform& out)
    {
        R* pr = cur.parentRecord();
        if (!pr || pr == stop || !pr->node)
            return false;
        KyBetaXform t;
        const KyBetaXform b = base(cur);
        // Undoes the bone's base in the reverse order of applying it, so that the parent's
        // controls act in the parent's frame; the base is put back at the end.
        t.q *= conj(b.q);
        t.p = times(conj(b.q).multVec(t.p - b.p), b.m.inverse());
        const KyBetaXform l = control(*pr);
        t.p = l.q.multVec(times(t.p, l.m)) + l.p;
        t.q *= l.q;
        KyBetaXform up;
        if (relative(stop, *pr, up)) {
            t.p = up.q.multVec(times(t.p, up.m)) + up.p;
            t.q *= up.q;
            const KyNode& n = *pr->node;
            if (qobject_cast<const KyBone*>(&n)) {
                if (KySkeleton* skeleton = skeletonOf(n))
                    t.m *= skeleton->getWSScale();
            } else if (n.inheritsScale()) {
                t.m *= up.m;
            }
        }
        t.p = b.q.multVec(times(t.p, b.m)) + b.p;
        t.q *= b.q;
        out = t;
        return true;
    }

    static KyBone* firstChildBone(const KyNode& n, const QString* name)
    {
        for (int i = 0; i < n.getNumNodeChildren(); ++i) {
            auto* bone = qobject_cast<KyBone*>(n.getNodeChild(i));
            if (bone && (!name || bone->objectName() == *name))
                return bone;
        }
        return nullptr;
    }

    // The turn that makes the follower point where the followed bone points.
    static bool correction(R& r, R& f, const KyVec3& P, const KyQuat& Q, KyQuat& out)
    {
        // A bone's end is preferably where its child bone starts; the end vectors serve where no
        // such record is found. The follower's child is matched by the name of the followed bone's
        // child.
        KyVec3 v = endVector(r);
        KyVec3 w = endVector(f);
        KyBone* followedChild = firstChildBone(*f.node, nullptr);
        if (R* c = followedChild ? kyGetBetaTransformData(followedChild, nullptr, false) : nullptr) {
            w = c->baseTranslation;
            const QString name = followedChild->objectName();
            KyBone* own = firstChildBone(*r.node, &name);
            R* ownRecord = own ? kyGetBetaTransformData(own, nullptr, false) : nullptr;
            v = ownRecord ? ownRecord->baseTranslation : endVector(r);
        }
        KyBetaXform fw;
        if (!world(f, fw))
            return false;
        // From the follower's position to the followed bone's tip, brought into the follower's
        // frame. Unrotated, with the followed bone at z 0, its tip at 10 and the follower at 4,
        // this is 6 along z.
        const KyVec3 d = conj(Q).multVec((fw.p + fw.q.multVec(w)) - P);
        out = d.getRotationTo(v);
        return true;
    }

    static void warnLoop();
};

void KyBetaTransformMath::warnLoop()
{
    KyNodeBetaTransformFinalizer* finalizer = kyBetaFinalizer();
    if (!finalizer || finalizer->takeLoopWarning())
        qWarning("Bones that follow each other in a loop keep their transforms in kyBetaTransformPostLoad()");
}

namespace {

// The world-space transform of the node at each time its position and rotation are keyed.
void kyBetaSampleKeys(KyBetaTransformData& record)
{
    KyNode& node = *record.node;
    std::vector<KyTime> times;
    for (KyFloatProperty* control : {node.getXPosControl(), node.getYPosControl(), node.getZPosControl(),
                                     node.getXRotControl(), node.getYRotControl(), node.getZRotControl()}) {
        for (int i = 0; i < control->getNumKeys(); ++i)
            times.push_back(control->getKeyTime(i));
    }
    if (times.empty() || !kyScene)
        return;
    std::sort(times.begin(), times.end());
    // One time may be keyed on several controls: x at 0 and 4800 with y at 0 and 9600 gives three
    // samples, 0, 4800 and 9600. Scale keys add none.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    const KyTime now = kyScene->getTime();
    for (KyTime t : times) {
        kyScene->setTime(t);
        KyBetaXform w;
        if (KyBetaTransformMath::world(record, w))
            record.keys.append({t, w.p, w.m, w.q});
    }
    kyScene->setTime(now);
}

// The rotation of a matrix for row vectors (its rows the turned axes), its scale taken out.
KyQuat kyBetaRotationOf(const KyMatrix3& x)
{
    double r[3][3];
    for (int row = 0; row < 3; ++row) {
        // A row of zero length has no direction and is replaced by the matching identity row.
        const double len = std::sqrt(double(x.get(row, 0)) * x.get(row, 0) + double(x.get(row, 1)) * x.get(row, 1) +
                                     double(x.get(row, 2)) * x.get(row, 2));
        // Column form: c[i][j] is row j's component i.
        for (int column = 0; column < 3; ++column)
            r[column][row] = len > 0 ? x.get(row, column) / len : (row == column ? 1.0 : 0.0);
    }
    double qx, qy, qz, qw;
    const double trace = r[0][0] + r[1][1] + r[2][2];
    // The branches pick a component well away from 0 to divide by. The identity has trace 3, so s
    // = 4 and qw = 1; a half turn about z has trace -1 and takes the last branch, with s = 4, qz =
    // 1 and qw = 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (r[2][1] - r[1][2]) / s;
        qy = (r[0][2] - r[2][0]) / s;
        qz = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
        qw = (r[2][1] - r[1][2]) / s;
        qx = 0.25 * s;
        qy = (r[0][1] + r[1][0]) / s;
        qz = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
        qw = (r[0][2] - r[2][0]) / s;
        qx = (r[0][1] + r[1][0]) / s;
        qy = 0.25 * s;
        qz = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
        qw = (r[1][0] - r[0][1]) / s;
        qx = (r[0][2] + r[2][0]) / s;
        qy = (r[1][2] + r[2][1]) / s;
        qz = 0.25 * s;
    }
    return KyQuat(qx, qy, qz, qw, true);
}

// The object's first offset modifier, marked for removal at the end of the read; its matrix,
// when there was one.
bool kyBetaTakeObjectOffset(KyBetaTransformData& record, KyMatrix3& matrix)
{
    KyObject* object = record.node->getObject();
    for (int i = 0; object && i < object->getNumModifiers(); ++i) {
        if (auto* offset = qobject_cast<KyObjectOffset*>(object->getModifier(i))) {
            matrix = offset->getMatrix();
            record.objectOffset = offset;
            return true;
        }
    }
    return false;
}

void kyBetaConvert(KyBetaTransformData& record)
{
    if (record.converted || !record.node)
        return;
    KyNode& node = *record.node;
    KyMatrix3 offset;
    const bool hasOffset = kyBetaTakeObjectOffset(record, offset);
    KyVec3 parentOrigin(0.0f, 0.0f, 0.0f);
    KyQuat parentOrientation;
    if (KyNode* parent = node.getNodeParent()) {
        // Parents first: the origin and orientation read below have to be the converted ones.
        if (KyBetaTransformData* parentRecord = record.parentRecord())
            kyBetaConvert(*parentRecord);
        parentOrigin = parent->getOrigin();
        parentOrientation = parent->getOrientation();
    }
    KyVec3 origin = record.baseTranslation;
    KyQuat orientation = record.baseOrientation;
    if (hasOffset) {
        // The node undoes the object's offset: with no rotation, an offset of -5 on y puts the
        // origin at 5. The translation is read only after the matrix has been turned by the new
        // orientation.
        orientation = kyBetaRotationOf(offset);
        orientation.invert();
        offset.rotate(orientation);
        origin = -offset.getTranslation();
    } else if (qobject_cast<KyBone*>(&node)) {
        // Bone bases are relative to the parent: unrotated, a parent at y 10 and a base of y 5
        // give 15.
        origin = parentOrigin + parentOrientation.multVec(record.baseTranslation);
        orientation = KyBetaTransformMath::before(parentOrientation, record.baseOrientation);
    }
    node.setOrientation(orientation);
    node.setOrigin(origin);
    // Read before setEndPoint() replaces it, because the old end point is a vector from the node:
    // (0, 10, 0) with an unrotated origin of (0, 15, 0) becomes (0, 25, 0).
    record.endVector = node.getEndPoint();
    node.setEndPoint(orientation.multVec(record.endVector) + origin);
    // From here on the record's end vector is the old one, whatever the node's end point is.
    record.converted = true;
    // Bones and nodes without a parent get no samples.
    if (!qobject_cast<KyBone*>(&node) && node.getNodeParent())
        kyBetaSampleKeys(record);
}

} // namespace

void kyBetaTransformPostLoad(KyNode* node, const KyInFile* file)
{
    if (KyBetaTransformData* record = kyGetBetaTransformData(node, nullptr, false))
        kyBetaConvert(*record);
    // Applies to nodes without a record too. The temporary UTF-8 buffer lives until setName() has
    // returned.
    if (node && file && file->getVersion() < kyBetaNameVersion) {
        if (KyObject* object = node->getObject())
            object->setName(node->getName().toUtf8().constData());
    }
}
