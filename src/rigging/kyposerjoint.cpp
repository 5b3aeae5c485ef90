/*
 * Deforms a mesh by running it through rotators and scale parameters built from a flat list of
 * joint parameters. apply, applyInverse and prepareApply share a RotatorSet that rotatorSet()
 * builds on first need; adding or losing a parameter throws it away, and the next call builds it
 * again. Loading goes through setPointer, which uses the same addJointParam as code does. Changes
 * reported by the parameters, the bend control and the scale control are passed on as
 * currentValueChanged.
 */
#include "rigging/kyposerjoint.h"

#include "base/kymatrix3.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerjointparam.h"
#include "rigging/kyposerjointpass.h"
#include "rigging/kyposerjointrotator.h"
#include "rigging/kyposersmoothscale.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QPointer>

// Turned off, it makes apply and applyInverse return before they touch the mesh, and prepareApply
// give no passes.
bool g_applyJointParams = true;
bool g_applyRotationParams = true;
bool g_applyBulges = true;
bool g_applyCurveParams = true;
bool g_applySmoothScale = true;

namespace {

// These numbers are written to files, so a changed value would send the sections of files already
// saved to the base class.
enum : short {
    kyJointParamsSection = 48,
    kyJointBendSection = 50,
    kyJointScaleSection = 51,
};

} // namespace

struct KyPoserJoint::RotatorSet
{
    // Set once ownRotator has been looked for, even when no rotator matched, so the search runs
    // once per build.
    bool split = false;
    // The rotator whose driver is the node itself; null when the node drives no rotation
    // parameter.
    std::unique_ptr<KyPoserJointRotator> ownRotator;
    std::vector<std::unique_ptr<KyPoserJointRotator>> rotators;
    // Plain pointers to entries of the parameter list, so the set has to be dropped whenever a
    // parameter goes.
    std::vector<KyPoserSmoothScale*> scaleParams;
    bool hasScaleParams = false;
};

struct KyPoserJoint::Private
{
    std::unique_ptr<RotatorSet> rotatorSet;
    QList<KyPoserJointParam*> params;
    // Properties of the element's list, which a file may replace and delete.
    QPointer<KyBoolProperty> bendControl;
    QPointer<KyFloatProperty> scaleControl;
};

KyPoserJoint::KyPoserJoint() : d(kyPropertyNew<Private>())
{
    setName("PoserJoint");
    setBendControl(addBendControl());
}

// Defined here because unique_ptr needs the complete Private and RotatorSet to delete them, and
// the header only declares both.
KyPoserJoint::~KyPoserJoint() = default;

void KyPoserJoint::setBendControl(KyBoolProperty* control)
{
    // The old control is let go first, or it would go on signalling through this joint after its
    // replacement. A null control is allowed and leaves the joint bending.
    if (d->bendControl)
        disconnect(d->bendControl, &KyProperty::currentValueChanged, this, &KyPoserJoint::currentValueChanged);
    d->bendControl = control;
    if (control)
        connect(control, &KyProperty::currentValueChanged, this, &KyPoserJoint::currentValueChanged);
}

KyPoserJoint* KyPoserJoint::findJoint(KyBone* bone, int* index)
{
    if (index)
        *index = -1;
    KyObject* object = bone ? bone->getObject() : nullptr;
    if (!object)
        return nullptr;
    // Runs from the end of the stack down, so with joints at 1 and 3 the result is the one at 3.
    for (int i = object->getNumModifiers() - 1; i >= 0; --i) {
        if (auto* joint = qobject_cast<KyPoserJoint*>(object->getModifier(i))) {
            if (index)
                *index = i;
            return joint;
        }
    }
    return nullptr;
}

void KyPoserJoint::addJointParam(KyPoserJointParam* param)
{
    // Besides keeping the list unique, this stops a second connection that would double the
    // parameter's signals.
    if (!param || d->params.contains(param))
        return;
    // The grouping was made without this parameter, so the next apply has to build it afresh.
    d->rotatorSet.reset();
    d->params.append(param);
    connect(param, &KyPoserJointParam::bindingChanged, this, &KyPoserJoint::currentValueChanged);
    // A parameter deleted elsewhere leaves the joint rather than a dangling entry.
    // The entry is taken while the parameter still exists: when the signal comes, only its
    // QObject part is left.
    connect(param, &QObject::destroyed, this, [this, param] {
        // Removal compares addresses only, which is all that is allowed with an object this far
        // gone. The set goes too, as its raw pointers would dangle. With the joint as context, the
        // connection ends when the joint does.
        d->params.removeOne(param);
        d->rotatorSet.reset();
        emit currentValueChanged();
    });
}

QObjectList KyPoserJoint::getJointParams() const
{
    QObjectList list;
    for (KyPoserJointParam* param : d->params)
        list.append(param);
    return list;
}

int KyPoserJoint::getNumParams() const
{
    return int(d->params.size());
}

KyPoserJointParam* KyPoserJoint::getParam(int which) const
{
    return which >= 0 && which < d->params.size() ? d->params.at(which) : nullptr;
}

KyPoserJointParam* KyPoserJoint::findJointParam(const QString& name) const
{
    for (KyPoserJointParam* param : d->params) {
        if (param->objectName() == name)
            return param;
    }
    return nullptr;
}

QListIterator<KyPoserJointParam*> KyPoserJoint::jointParamsIterator() const
{
    // The iterator keeps its own copy of the list, so adding a parameter during the walk does not
    // disturb it, but a parameter deleted meanwhile stays in that copy as a dangling pointer.
    return QListIterator<KyPoserJointParam*>(d->params);
}

KyBoolProperty* KyPoserJoint::getBendControl() const
{
    return d->bendControl;
}

void KyPoserJoint::setBending(bool onOff)
{
    if (d->bendControl)
        d->bendControl->setBoolValue(onOff);
}

// Without its property the joint bends, as the property does by default.
bool KyPoserJoint::bendingOn() const
{
    return !d->bendControl || d->bendControl->getBoolValue();
}

void KyPoserJoint::jointScaleChanged()
{
    emit currentValueChanged();
}

// Groups the rotation parameters into one rotator per driver, then moves the node's own out of the
// row. Parameters driven by A, B, A give the rotators A (two parameters) and B; for node B,
// ownRotator becomes B and only A stays in the list. The split is made for the node of the first
// call after a build. The reference holds until the set is next reset.
KyPoserJoint::RotatorSet& KyPoserJoint::rotatorSet(KyNode& node)
{
    if (!d->rotatorSet) {
        auto set = std::make_unique<RotatorSet>();
        for (KyPoserJointParam* param : std::as_const(d->params)) {
            if (param->type() == KyPoserJointParam::Rotation) {
                KyPoserJointRotator* rotator = nullptr;
                for (const auto& existing : set->rotators) {
                    if (existing->getDriver() == param->getDriver()) {
                        rotator = existing.get();
                        break;
                    }
                }
                if (!rotator) {
                    set->rotators.push_back(std::make_unique<KyPoserJointRotator>(param->getDriver()));
                    rotator = set->rotators.back().get();
                }
                rotator->addParam(param);
            } else if (param->type() == KyPoserJointParam::Scale) {
                set->hasScaleParams = true;
                // The cast is unchecked: a parameter whose type() is Scale must be a
                // KyPoserSmoothScale.
                set->scaleParams.push_back(static_cast<KyPoserSmoothScale*>(param));
            }
        }
        d->rotatorSet = std::move(set);
    }
    RotatorSet& set = *d->rotatorSet;
    if (!set.split) {
        for (auto it = set.rotators.begin(); it != set.rotators.end(); ++it) {
            if (static_cast<KyNode*>((*it)->getDriver()) == &node) {
                set.ownRotator = std::move(*it);
                // The emptied slot must go, since apply calls through each entry without a null
                // test. Erasing invalidates the iterator, so the loop ends here; no other match
                // can follow, as each driver has one rotator.
                set.rotators.erase(it);
                break;
            }
        }
        set.split = true;
    }
    return set;
}

unsigned int KyPoserJoint::apply(KyVertexMesh& mesh, KyNode& node)
{
    if (!g_applyJointParams || !bendingOn())
        return 0;
    RotatorSet& set = rotatorSet(node);
    if (set.hasScaleParams && g_applySmoothScale && !set.scaleParams.empty()) {
        for (KyPoserSmoothScale* param : set.scaleParams)
            param->applyScale(mesh, node);
        // With smooth scaling on, the rotators work between this transform and its inverse at the
        // end.
        mesh.transform(node.getLocalScale());
    }
    if (set.ownRotator)
        set.ownRotator->apply(mesh, node);
    for (const auto& rotator : set.rotators)
        rotator->apply(mesh, node);
    if (set.hasScaleParams)
        mesh.transform(node.getLocalScale().inverse());
    return 0;
}

unsigned int KyPoserJoint::applyInverse(KyVertexMesh& mesh, KyNode& node)
{
    if (!g_applyJointParams || !bendingOn())
        return 0;
    RotatorSet& set = rotatorSet(node);
    if (set.hasScaleParams)
        mesh.transform(node.getLocalScale());
    // Where apply runs the own rotator, then A, then B, this runs B, then A, and the own one last.
    for (auto it = set.rotators.rbegin(); it != set.rotators.rend(); ++it)
        (*it)->applyInverse(mesh, node);
    if (set.ownRotator)
        set.ownRotator->applyInverse(mesh, node);
    if (set.hasScaleParams && g_applySmoothScale && !set.scaleParams.empty()) {
        mesh.transform(node.getLocalScale().inverse());
        for (auto it = set.scaleParams.rbegin(); it != set.scaleParams.rend(); ++it)
            (*it)->applyScaleInverse(mesh, node);
    }
    return 0;
}

bool KyPoserJoint::prepareApply(KyNode& node, std::vector<KyPoserJointPass>& passes)
{
    passes.clear();
    // True with no passes tells the caller that there is nothing to do, while false sends it to
    // apply.
    if (!g_applyJointParams || !bendingOn())
        return true;
    RotatorSet& set = rotatorSet(node);
    if (set.hasScaleParams)
        return false;
    KyPoserJointPass pass;
    // Keeps the order of apply, own rotator first. A rotator whose prepare returns false adds no
    // pass; the local pass is reused, as push_back stores a copy.
    if (set.ownRotator && set.ownRotator->prepare(node, false, pass))
        passes.push_back(pass);
    for (const auto& rotator : set.rotators) {
        if (rotator->prepare(node, false, pass))
            passes.push_back(pass);
    }
    return true;
}

void KyPoserJoint::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyJointParamsSection: {
        int count = 0;
        file->readInt(count);
        for (int i = 0; i < count; ++i) {
            // A nonzero result ends the loop early, so a count larger than the pointers present
            // does no further reads.
            if (file->readPointer() != 0)
                break;
        }
        break;
    }
    case kyJointBendSection:
    case kyJointScaleSection:
        file->readPointer();
        break;
    default:
        KyModifier::loadSection(file, sectionId);
    }
}

void KyPoserJoint::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyJointParamsSection:
        if (auto* param = kyPropertyCast<KyPoserJointParam>(target, "KyPoserJointParam")) {
            // Nothing else keeps a parameter that the reader made: the joint it was read into
            // frees it. A parameter added in code stays its maker's.
            if (!param->parent())
                param->setParent(this);
            addJointParam(param);
        }
        break;
    case kyJointBendSection:
        // Even a null control can change bendingOn, which is then true, so the signal goes out in
        // either case.
        setBendControl(kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        emit currentValueChanged();
        break;
    case kyJointScaleSection: {
        KyFloatProperty* control = kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty");
        if (d->scaleControl)
            disconnect(d->scaleControl, &KyProperty::currentValueChanged, this, &KyPoserJoint::jointScaleChanged);
        d->scaleControl = control;
        if (control)
            connect(control, &KyProperty::currentValueChanged, this, &KyPoserJoint::jointScaleChanged);
        break;
    }
    default:
        KyModifier::setPointer(file, sectionId, pointerId, target);
    }
}

void KyPoserJoint::save(KyOutFile* file) const
{
    KyModifier::save(file);
    file->writePointerSection(kyJointBendSection, d->bendControl, 0);
    file->writePointerSection(kyJointScaleSection, d->scaleControl, 0);
    file->startSection(kyJointParamsSection);
    // loadSection reads this count before the pointers and relies on it to know how many follow.
    file->writeInt(int(d->params.size()));
    for (const KyPoserJointParam* param : d->params)
        file->writePointer(param, 0);
    file->endSection();
}
