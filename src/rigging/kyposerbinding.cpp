/*
 * Holds the joint settings of one body part, filled by the script setters or by loadSection(), and
 * turns them into a joint once the file is read. The values sit in Private, where one flag word
 * says for which axes bulges, angles and matrices are in force. postLoadFile() ties convert() to
 * the end of reading; convert() builds a twist or bend parameter per axis, passes copies to the
 * parent bone's joint and removes the binding. Files come in two layouts: loadSection() reads
 * both, save() writes the newer one.
 */
#include "rigging/kyposerbinding.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposermatspheres.h"
#include "rigging/kyposertwistparam.h"

#include <QtCore/QPointer>

namespace {

// Section ids are stored in files, so a number must keep its meaning. loadSection() still reads
// the ones named Old, while save() writes only the others.
enum : short {
    kyBindingOldBendSection = 48,
    kyBindingTwistSection = 49,
    kyBindingOldBulgesSection = 50,
    kyBindingOldAnglesSection = 51,
    kyBindingOldMatricesSection = 52,
    kyBindingBendSection = 53,
    kyBindingFlagsSection = 54,
    kyBindingOriginSection = 55,
    kyBindingOrientationSection = 56,
    kyBindingBulgesSection = 57,
    kyBindingAnglesSection = 58,
    kyBindingMatricesSection = 59,
};

// The first three masks are the X bits of groups of three, with Y and Z in the next two bits: the
// matrix bit of Y is 1 << 6 << 1 = 128. Origin and orientation take a single bit each. The word
// goes into files as it is, so the positions must stay.
constexpr quint32 kyBindingBulgesBit = 1u << 0;
constexpr quint32 kyBindingAnglesBit = 1u << 3;
constexpr quint32 kyBindingMatricesBit = 1u << 6;
constexpr quint32 kyBindingOriginBit = 1u << 9;
constexpr quint32 kyBindingOrientationBit = 1u << 10;

constexpr float kyBindingPi = 3.14159265358979f;
constexpr float kyBindingTwoPi = 6.28318530717959f;

const char kyBindingSuffix[3] = {'X', 'Y', 'Z'};

// Brings an angle in radians into the range -pi to pi by whole turns; the two ends stay as they
// are. 4.0 becomes 4.0 - 6.2832 = -2.2832.
float kyBindingWrapAngle(float a)
{
    while (a > kyBindingPi)
        a -= kyBindingTwoPi;
    while (a < -kyBindingPi)
        a += kyBindingTwoPi;
    return a;
}

// The per-axis arrays have three entries, so the slots test a caller's index here first. The slot
// name only serves the warning.
bool kyBindingAxisOk(int axis, const char* slot)
{
    if (axis >= 0 && axis < 3)
        return true;
    qWarning("Axis index out of range in KyPoserBinding::%s()", slot);
    return false;
}

// Reads n floats; false as soon as one is missing.
bool kyBindingReadFloats(KyInFile* file, float* values, int n)
{
    // Values read before a failure stay in the array, so after false it may hold a mix of new and
    // old floats.
    for (int i = 0; i < n; ++i) {
        if (file->readFloat(values[i]) != 0)
            return false;
    }
    return true;
}

// Follows the matrix by a translation by t (points are row vectors: p × M, then + t).
KyMatrix4 kyBindingTranslated(KyMatrix4 m, const KyVec3& t)
{
    // Works on the copy m, so the caller's matrix keeps its values. The fourth element of a row
    // scales the shift: with 0, 0, 0, 1 in that column only the last row changes, and (5, 0, 0, 1)
    // with t.x = 2 becomes (7, ...).
    float* v = m.data();
    for (int row = 0; row < 4; ++row) {
        float* r = v + 4 * row;
        r[0] += r[3] * t.x;
        r[1] += r[3] * t.y;
        r[2] += r[3] * t.z;
    }
    return m;
}

// Prefix "shin_", stem "twist" and axis 1 give "shin_twistY". The axis must be 0 to 2, as it
// indexes the suffix table.
void kyBindingName(KyBase* param, const QString& prefix, const char* stem, int axis)
{
    param->setName((prefix + QLatin1String(stem) + QLatin1Char(kyBindingSuffix[axis])).toUtf8().constData());
}

} // namespace

struct KyPoserBinding::Private
{
    // Turns null by itself when the property is deleted; bendingOn() then answers true.
    QPointer<KyBoolProperty> bendControl;
    quint32 flags = 0;
    // -1 stands for no twist: it matches no axis in convert().
    int twistAxis = -1;
    float twistStart = 0.0f;
    float twistEnd = 0.0f;
    // posLeft, posRight, negLeft, negRight per axis.
    float bulges[3][4] = {};
    // In the order setJointAngles() takes them; convert() uses them only while the axis has its
    // angle bit set.
    float angles[3][4] = {};
    KyMatrix4 inner[3];
    KyMatrix4 outer[3];
    KyMatrix4 innerInverse[3];
    KyMatrix4 outerInverse[3];
    KyVec3 origin;
    KyQuat orientation;
    KyQuat orientationConj;

    // "first" is the X mask of a group. An axis above 2 would reach into the bits of the next
    // group.
    bool bit(quint32 first, int axis) const { return (flags & (first << axis)) != 0; }
    void setBit(quint32 first, int axis, bool on)
    {
        if (on)
            flags |= first << axis;
        else
            flags &= ~(first << axis);
    }
    // Matrices and their inverses must change together. The inverses are not saved, so loading
    // comes through here as well.
    void storeMatrices(int axis, const KyMatrix4& in, const KyMatrix4& out)
    {
        inner[axis] = in;
        outer[axis] = out;
        innerInverse[axis] = KyPoserMatSpheres::inverse(in);
        outerInverse[axis] = KyPoserMatSpheres::inverse(out);
    }
};

KyPoserBinding::KyPoserBinding() : d(kyPropertyNew<Private>())
{
    setName("binding");
    d->bendControl = addBendControl();
}

KyPoserBinding::~KyPoserBinding() = default;

// Neither this nor applyInverse() touches its arguments; the shape changes only through the joint
// that convert() builds.
unsigned int KyPoserBinding::apply(KyVertexMesh&, KyNode&)
{
    return 0;
}

unsigned int KyPoserBinding::applyInverse(KyVertexMesh&, KyNode&)
{
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Script interface

void KyPoserBinding::setOrigin(KyVec3 pos)
{
    d->origin = pos;
    d->flags |= kyBindingOriginBit;
}

void KyPoserBinding::setOrientation(KyQuat rot)
{
    d->orientation = rot;
    // The inverse rotation is derived here and again on loading, so that it matches the
    // orientation.
    d->orientationConj = rot;
    d->orientationConj.invert();
    d->flags |= kyBindingOrientationBit;
}

void KyPoserBinding::setBending(bool onOff)
{
    if (d->bendControl)
        d->bendControl->setBoolValue(onOff);
}

bool KyPoserBinding::bendingOn() const
{
    return !d->bendControl || d->bendControl->getBoolValue();
}

KyBoolProperty* KyPoserBinding::getBendControl() const
{
    return d->bendControl;
}

// At most one axis can twist, so a second call replaces the first. Start and end are measured from
// the bone's origin, which convert() adds.
void KyPoserBinding::setTwist(int axis, float start, float end)
{
    if (!kyBindingAxisOk(axis, "setTwist"))
        return;
    d->twistAxis = axis;
    d->twistStart = start;
    d->twistEnd = end;
}

// Stores the wrapped angles and switches them on for the axis. setApplyAngles() can switch them
// off later without losing the values.
void KyPoserBinding::setJointAngles(int axis, float a1, float a2, float a3, float a4)
{
    if (!kyBindingAxisOk(axis, "setJointAngles"))
        return;
    const float in[4] = {a1, a2, a3, a4};
    for (int k = 0; k < 4; ++k)
        d->angles[axis][k] = kyBindingWrapAngle(in[k]);
    d->setBit(kyBindingAnglesBit, axis, true);
}

void KyPoserBinding::setApplyAngles(int axis, bool onOff)
{
    if (kyBindingAxisOk(axis, "setApplyAngles"))
        d->setBit(kyBindingAnglesBit, axis, onOff);
}

// Renews the inverses too and sets the matrix bit, so no separate setApplyMatrices() call is
// needed.
void KyPoserBinding::setMatrices(int axis, KyMatrix4 innerMtx, KyMatrix4 outerMtx)
{
    if (!kyBindingAxisOk(axis, "setMatrices"))
        return;
    d->storeMatrices(axis, innerMtx, outerMtx);
    d->setBit(kyBindingMatricesBit, axis, true);
}

void KyPoserBinding::setApplyMatrices(int axis, bool onOff)
{
    if (kyBindingAxisOk(axis, "setApplyMatrices"))
        d->setBit(kyBindingMatricesBit, axis, onOff);
}

// Bulge values do not switch themselves on as angles and matrices do: the four setters below only
// store, and this bit decides whether convert() passes them on.
void KyPoserBinding::setApplyBulges(int axis, bool onOff)
{
    if (kyBindingAxisOk(axis, "setApplyBulges"))
        d->setBit(kyBindingBulgesBit, axis, onOff);
}

void KyPoserBinding::setBulgePosLeft(int axis, float val)
{
    if (kyBindingAxisOk(axis, "setBulgePosLeft"))
        d->bulges[axis][0] = val;
}

void KyPoserBinding::setBulgePosRight(int axis, float val)
{
    if (kyBindingAxisOk(axis, "setBulgePosRight"))
        d->bulges[axis][1] = val;
}

void KyPoserBinding::setBulgeNegLeft(int axis, float val)
{
    if (kyBindingAxisOk(axis, "setBulgeNegLeft"))
        d->bulges[axis][2] = val;
}

void KyPoserBinding::setBulgeNegRight(int axis, float val)
{
    if (kyBindingAxisOk(axis, "setBulgeNegRight"))
        d->bulges[axis][3] = val;
}

KyVec3 KyPoserBinding::getOrigin() const
{
    return d->origin;
}

KyQuat KyPoserBinding::getOrientation() const
{
    return d->orientation;
}

int KyPoserBinding::getTwistAxis() const
{
    return d->twistAxis;
}

float KyPoserBinding::getTwistStart() const
{
    return d->twistStart;
}

float KyPoserBinding::getTwistEnd() const
{
    return d->twistEnd;
}

bool KyPoserBinding::hasAngles(int axis) const
{
    return kyBindingAxisOk(axis, "hasAngles") && d->bit(kyBindingAnglesBit, axis);
}

void KyPoserBinding::getJointAngles(int axis, float& a1, float& a2, float& a3, float& a4) const
{
    // The outputs stay untouched for an axis out of range, so a caller should give them values
    // beforehand.
    if (!kyBindingAxisOk(axis, "getJointAngles"))
        return;
    a1 = d->angles[axis][0];
    a2 = d->angles[axis][1];
    a3 = d->angles[axis][2];
    a4 = d->angles[axis][3];
}

QVariantList KyPoserBinding::getJointAngles(int axis) const
{
    // The zeros are what a script gets when the call below rejects the axis.
    float a[4] = {};
    getJointAngles(axis, a[0], a[1], a[2], a[3]);
    return {a[0], a[1], a[2], a[3]};
}

bool KyPoserBinding::hasMatrices(int axis) const
{
    return kyBindingAxisOk(axis, "hasMatrices") && d->bit(kyBindingMatricesBit, axis);
}

KyMatrix4 KyPoserBinding::getInnerMatrix(int axis) const
{
    return kyBindingAxisOk(axis, "getInnerMatrix") ? d->inner[axis] : KyMatrix4(true);
}

KyMatrix4 KyPoserBinding::getOuterMatrix(int axis) const
{
    return kyBindingAxisOk(axis, "getOuterMatrix") ? d->outer[axis] : KyMatrix4(true);
}

bool KyPoserBinding::bulgesOn(int axis) const
{
    return kyBindingAxisOk(axis, "bulgesOn") && d->bit(kyBindingBulgesBit, axis);
}

void KyPoserBinding::getBulgeValues(int axis, float& posLeft, float& posRight, float& negLeft, float& negRight) const
{
    if (!kyBindingAxisOk(axis, "getBulgeValues"))
        return;
    posLeft = d->bulges[axis][0];
    posRight = d->bulges[axis][1];
    negLeft = d->bulges[axis][2];
    negRight = d->bulges[axis][3];
}

QVariantList KyPoserBinding::getBulgeValues(int axis) const
{
    float b[4] = {};
    getBulgeValues(axis, b[0], b[1], b[2], b[3]);
    return {b[0], b[1], b[2], b[3]};
}

// ---------------------------------------------------------------------------------------------
// Conversion into a joint

void KyPoserBinding::postLoadFile(const KyInFile* file)
{
    // Only once the whole file is in memory are the parent bones' joints there too.
    if (file)
        connect(file, &KyInFile::readFinished, this, &KyPoserBinding::convert, Qt::UniqueConnection);
}

// Runs when reading has finished. Nothing is built until both the owning bone and the binding's
// place in the stack are known, so an early return leaves the object as it was.
void KyPoserBinding::convert()
{
    // The binding must sit in an object whose own parent is a bone; that bone then drives the new
    // parameters.
    auto* object = qobject_cast<KyObject*>(getElementParent());
    auto* bone = object ? qobject_cast<KyBone*>(object->getElementParent()) : nullptr;
    if (!bone)
        return;
    int position = -1;
    // Searches from the end of the stack and stops at the match; position stays -1 if the binding
    // is not in it.
    for (int i = object->getNumModifiers() - 1; i >= 0 && position < 0; --i) {
        if (object->getModifier(i) == this)
            position = i;
    }
    if (position < 0)
        return;
    auto* joint = kyPropertyNew<KyPoserJoint>();
    // Taking over the binding's index keeps the order among the other modifiers. The binding
    // itself stays until the end, because its data is still read below.
    object->addModifier(joint, position);
    joint->setBending(bendingOn());

    auto* parentBone = qobject_cast<KyBone*>(bone->getNodeParent());
    // With no parent bone, or none of its joints found, this is null and no copies are made.
    KyPoserJoint* parentJoint = parentBone ? KyPoserJoint::findJoint(parentBone) : nullptr;
    // The bone's name marks the copies in the parent's joint, apart from that joint's own
    // parameters with the same stem and axis.
    const QString copyPrefix = bone->objectName() + QLatin1Char('_');
    const KyVec3 origin = bone->getOrigin();
    const float originAxis[3] = {origin.x, origin.y, origin.z};

    for (int axis = 0; axis < 3; ++axis) {
        const auto paramAxis = KyPoserJointParam::ParamAxis(axis);
        KyPoserJointParam* param = nullptr;
        KyPoserJointParam* copy = nullptr;
        // Twist is tested first: an axis that has both a twist and angles gets only the twist
        // parameter.
        if (axis == d->twistAxis) {
            // Called once for each joint, so the two never share a parameter object. With an
            // origin of 2.0 along the axis and a start of 0.5, the parameter starts at 2.5.
            const auto makeTwist = [&](const QString& prefix) {
                auto* twist = kyPropertyNew<KyPoserTwistParam>(bone, paramAxis);
                twist->setStart(originAxis[axis] + d->twistStart);
                twist->setEnd(originAxis[axis] + d->twistEnd);
                twist->setApplyBlend(true);
                kyBindingName(twist, prefix, "twist", axis);
                return twist;
            };
            param = makeTwist(QString());
            if (parentJoint)
                copy = makeTwist(copyPrefix);
        } else if (d->bit(kyBindingAnglesBit, axis)) {
            // The copy gets the same bone, axis and angles as the original. Bulges are handed over
            // only if their bit is set; otherwise the parameter keeps its own defaults.
            const auto makeBend = [&](const QString& prefix) {
                auto* bend = kyPropertyNew<KyPoserBendParam>(bone, paramAxis);
                const float* a = d->angles[axis];
                bend->setAngles(a[0], a[1], a[2], a[3]);
                bend->setApplyAngles(true);
                if (d->bit(kyBindingBulgesBit, axis)) {
                    const float* b = d->bulges[axis];
                    bend->setBulges(b[0], b[1], b[2], b[3]);
                    bend->setApplyBulges(true);
                }
                kyBindingName(bend, prefix, "joint", axis);
                return bend;
            };
            param = makeBend(QString());
            if (parentJoint)
                copy = makeBend(copyPrefix);
        }
        // An axis with neither twist nor angles yields no parameter, even if it has matrices or
        // bulges.
        if (!param)
            continue;
        // The stored matrices are relative to the bone's origin, so both are shifted by it. The
        // copy gets the same pair and differs only by its flipped mark, which is set only along
        // with matrices.
        if (d->bit(kyBindingMatricesBit, axis)) {
            const KyMatrix4 inner = kyBindingTranslated(d->inner[axis], origin);
            const KyMatrix4 outer = kyBindingTranslated(d->outer[axis], origin);
            param->setMatrices(inner, outer);
            param->setApplyMatrices(true);
            if (copy) {
                copy->setMatrices(inner, outer);
                copy->setApplyMatrices(true);
                copy->setFlipped(true);
            }
        }
        joint->addJointParam(param);
        if (copy)
            parentJoint->addJointParam(copy);
    }
    // Last: outside an undo hold the object deletes the modifier it takes out.
    object->removeModifier(this);
}

// ---------------------------------------------------------------------------------------------
// Files

void KyPoserBinding::save(KyOutFile* file) const
{
    // convert() normally removes the binding after reading, so one that reaches a save is worth a
    // warning. Its data is written all the same.
    qWarning("KyPoserBinding being saved!");
    KyModifier::save(file);
    // Only a reference goes into this section; on loading the target arrives through setPointer().
    file->writePointerSection(kyBindingBendSection, d->bendControl, 0);
    file->startSection(kyBindingTwistSection);
    file->writeInt(d->twistAxis);
    file->writeFloat(d->twistStart);
    file->writeFloat(d->twistEnd);
    file->endSection();
    file->writeULongSection(kyBindingFlagsSection, d->flags);
    file->writeVecSection(kyBindingOriginSection, d->origin);
    file->writeRotSection(kyBindingOrientationSection, d->orientation);
    // Both sections have the same shape, 12 floats with the four of X first, and loadSection()
    // reads them back as one run. Values are written whether or not their bits are set, as the
    // flags travel separately.
    for (const auto [id, values] : {std::pair{kyBindingBulgesSection, d->bulges}, std::pair{kyBindingAnglesSection, d->angles}}) {
        file->startSection(id);
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 4; ++k)
                file->writeFloat(values[axis][k]);
        file->endSection();
    }
    file->startSection(kyBindingMatricesSection);
    for (int axis = 0; axis < 3; ++axis) {
        // Inner and outer alternate per axis; the reading loop depends on this order.
        file->writeMatrix4(d->inner[axis]);
        file->writeMatrix4(d->outer[axis]);
    }
    file->endSection();
}

void KyPoserBinding::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    // The older layout kept the switch as a plain bool, which is passed on to the control
    // property.
    case kyBindingOldBendSection: {
        bool bend = true;
        if (file->readBool(bend) == 0)
            setBending(bend);
        break;
    }
    case kyBindingTwistSection:
        if (file->readInt(d->twistAxis) == 0 && file->readFloat(d->twistStart) == 0)
            file->readFloat(d->twistEnd);
        break;
    case kyBindingOldBulgesSection:
    case kyBindingOldAnglesSection:
        // Here a bool before each axis takes the place of the flag word. For false, true, false
        // only one group of four floats follows, and it belongs to Y.
        for (int axis = 0; axis < 3; ++axis) {
            bool present = false;
            if (file->readBool(present) != 0)
                break;
            if (!present)
                continue;
            const bool bulges = sectionId == kyBindingOldBulgesSection;
            if (!kyBindingReadFloats(file, bulges ? d->bulges[axis] : d->angles[axis], 4))
                break;
            // Set only after all four floats have arrived, so a group cut short does not switch
            // its axis on.
            d->setBit(bulges ? kyBindingBulgesBit : kyBindingAnglesBit, axis, true);
        }
        break;
    case kyBindingOldMatricesSection:
        for (int axis = 0; axis < 3; ++axis) {
            bool present = false;
            // Read into locals first, so a pair that breaks off leaves the stored matrices alone.
            // setMatrices() then sets the bit and the inverses.
            KyMatrix4 in, out;
            if (file->readBool(present) != 0 || (present && (file->readMatrix4(in) != 0 || file->readMatrix4(out) != 0)))
                break;
            if (present)
                setMatrices(axis, in, out);
        }
        break;
    case kyBindingBendSection:
        file->readPointer();
        break;
    case kyBindingFlagsSection: {
        unsigned long flags = 0;
        // Replaces the whole word, and only after a successful read.
        if (file->readULong(flags) == 0)
            d->flags = quint32(flags);
        break;
    }
    case kyBindingOriginSection:
        file->readVec(d->origin);
        break;
    case kyBindingOrientationSection:
        if (file->readRot(d->orientation) == 0) {
            d->orientationConj = d->orientation;
            d->orientationConj.invert();
        }
        break;
    case kyBindingBulgesSection:
    case kyBindingAnglesSection: {
        // Both arrays are three by four, so one reference serves either section and the 12 floats
        // fill it row by row.
        float(&values)[3][4] = sectionId == kyBindingBulgesSection ? d->bulges : d->angles;
        kyBindingReadFloats(file, &values[0][0], 12);
        break;
    }
    case kyBindingMatricesSection:
        for (int axis = 0; axis < 3; ++axis) {
            if (file->readMatrix4(d->inner[axis]) != 0 || file->readMatrix4(d->outer[axis]) != 0)
                break;
        }
        // Runs after a short read too, so the inverses match whatever matrices are now stored.
        for (int axis = 0; axis < 3; ++axis)
            d->storeMatrices(axis, d->inner[axis], d->outer[axis]);
        break;
    default:
        KyModifier::loadSection(file, sectionId);
    }
}

void KyPoserBinding::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    // Replaces the control made in the constructor by the one the file refers to.
    if (sectionId == kyBindingBendSection)
        d->bendControl = kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty");
    else
        KyModifier::setPointer(file, sectionId, pointerId, target);
}
