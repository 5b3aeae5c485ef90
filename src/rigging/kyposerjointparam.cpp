/*
 * Keeps a parameter's driver, axis, spheres and flip flag, and computes its vertex weights only
 * when they are asked for. Setters and the driver's rigging signal mark the weights dirty through
 * needUpdate; getWeights then has validateWeights call the subclass's updateWeights. Between
 * beginEdit and finishEdit or cancelEdit, snapshots stand in for the undo items of the matrix
 * setters. Loading writes the fields directly, so it records no undo, and sets the same dirty
 * flag.
 */
#include "rigging/kyposerjointparam.h"

#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "general/kyscriptargument.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyposerjointapplymatsundo.h"
#include "rigging/kyposerjointdynamicmatundo.h"
#include "rigging/kyposerjointmatundo.h"
#include "rigging/kyposerjointstaticmatundo.h"
#include "rigging/kyposermatspheres.h"
#include "rigging/kyweightmap.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"

#include <QtCore/QPointer>

namespace {

enum : short {
    kyParamDriverSection = 256,
    kyParamAxisSection = 257,
    kyParamMatricesSection = 261,
    kyParamFlippedSection = 262,
};

// Files before this version kept flip flags that the first validation works out again.
constexpr unsigned int kyParamFlipVersion = 0x01040900;

// Records a finished edit's snapshot when its values changed, else drops it.
void kyParamFinishSnapshot(std::unique_ptr<KyPoserParamUndo> snapshot)
{
    // release() hands the item to the stack; in every other case the unique_ptr frees it on
    // return.
    if (snapshot && snapshot->differs() && kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(snapshot.release());
}

// Puts a cancelled edit's values back without recording the setters that do it.
void kyParamRestoreSnapshot(std::unique_ptr<KyPoserParamUndo> snapshot)
{
    if (!snapshot || !snapshot->differs())
        return;
    // undo() goes through the public setters, and cancelEdit has already ended the edit, so
    // without the lock they would push items of their own.
    if (kyUndoStack)
        kyUndoStack->lock();
    snapshot->undo();
    if (kyUndoStack)
        kyUndoStack->unlock();
}

} // namespace

struct KyPoserJointParam::Private
{
    KyPoserMatSpheres spheres;
    bool flipped = false;
    // Starts true so that the first getWeights computes the map.
    bool dirty = true;
    // Guarded so that it turns null when the geometry is deleted; a new geometry at the same
    // address is then not taken for the old one.
    QPointer<const KyGeometry> cachedGeometry;
    // The value -1 marks a parameter from an old file whose flip flag is still to be worked out.
    int cachedVertexCount = 0;
    // False between beginEdit and its finish or cancel; the matrix setters push undo items only
    // while it is true.
    bool notEditing = true;
    std::unique_ptr<KyPoserParamUndo> editUndo;
    std::unique_ptr<KyPoserParamUndo> valueUndo;
    KyWeightMap weightMap;
};

KyPoserJointParam::KyPoserJointParam() : d(kyPropertyNew<Private>()) {}

KyPoserJointParam::KyPoserJointParam(KyBone* driver, ParamAxis axis)
    : m_driver(driver)
    , m_axis(axis)
    , d(kyPropertyNew<Private>())
{
    connectDriver();
}

// A snapshot still open is dropped, not recorded.
KyPoserJointParam::~KyPoserJointParam() = default;

void KyPoserJointParam::connectDriver()
{
    if (!m_driver)
        return;
    // A moved driver changes the pose but not the weights, so it only signals. A rigging change
    // goes through needUpdate, which marks the weights dirty as well.
    connect(m_driver, &KyNode::transformChanged, this, &KyPoserJointParam::bindingChanged);
    connect(m_driver, &KyNode::riggingChanged, this, &KyPoserJointParam::needUpdate);
}

void KyPoserJointParam::disconnectDriver()
{
    if (!m_driver)
        return;
    disconnect(m_driver, &KyNode::transformChanged, this, &KyPoserJointParam::bindingChanged);
    disconnect(m_driver, &KyNode::riggingChanged, this, &KyPoserJointParam::needUpdate);
}

void KyPoserJointParam::setDriver(KyBone* driver)
{
    if (driver == m_driver)
        return;
    // Must come before the assignment, because disconnectDriver works on the driver that m_driver
    // holds at the time.
    disconnectDriver();
    m_driver = driver;
    connectDriver();
    if (!driver)
        qWarning("NULL driver passed to KyPoserJointParam::setDriver()");
    emit bindingChanged();
}

void KyPoserJointParam::setAxis(ParamAxis axis)
{
    if (axis == m_axis)
        return;
    // XY, XZ and YZ are refused here: setAxis(XY) warns and leaves the axis as it was.
    if (axis != X && axis != Y && axis != Z) {
        qWarning("Axis index out of range in KyPoserJointParam::setAxis()");
        return;
    }
    m_axis = axis;
    needUpdate();
}

bool KyPoserJointParam::isFlipped() const
{
    return d->flipped;
}

void KyPoserJointParam::setFlipped(bool onOff)
{
    if (onOff == d->flipped)
        return;
    d->flipped = onOff;
    needUpdate();
}

void KyPoserJointParam::setApplyMatrices(bool onOff)
{
    changeValue<KyPoserJointApplyMatsUndo>(this, m_applyMatrices, onOff);
}

KyMatrix4 KyPoserJointParam::getDynamicMatrix() const
{
    return d->spheres.getDynamicMat();
}

KyMatrix4 KyPoserJointParam::getStaticMatrix() const
{
    return d->spheres.getStaticMat();
}

void KyPoserJointParam::getMatrices(KyMatrix4& dynamicMat, KyMatrix4& staticMat) const
{
    dynamicMat = d->spheres.getDynamicMat();
    staticMat = d->spheres.getStaticMat();
}

void KyPoserJointParam::setDynamicMatrix(const KyMatrix4& m)
{
    // The item is made while the old matrix is still in place, since that is the value it has to
    // bring back. During an edit, beginEdit's snapshot covers the change instead.
    if (d->notEditing && canPushUndo())
        kyUndoStack->push(kyPropertyNew<KyPoserJointDynamicMatUndo>(this));
    d->spheres.setDynamicMat(m);
    needUpdate();
}

void KyPoserJointParam::setStaticMatrix(const KyMatrix4& m)
{
    if (d->notEditing && canPushUndo())
        kyUndoStack->push(kyPropertyNew<KyPoserJointStaticMatUndo>(this));
    d->spheres.setStaticMat(m);
    needUpdate();
}

void KyPoserJointParam::setMatrices(const KyMatrix4& dynamicMat, const KyMatrix4& staticMat)
{
    // Outside an edit each call records its own undo item, so one setMatrices can leave two on the
    // stack.
    setDynamicMatrix(dynamicMat);
    setStaticMatrix(staticMat);
}

void KyPoserJointParam::needUpdate()
{
    d->dirty = true;
    emit bindingChanged();
}

float KyPoserJointParam::getMatSphereWeight(const KyVec3& p) const
{
    return d->spheres.calcWeight(p);
}

bool KyPoserJointParam::canPushUndo()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

void KyPoserJointParam::pushUndo(KyUndoItem* item)
{
    // Does not test the stack for null, so canPushUndo must have returned true first.
    kyUndoStack->push(item);
}

KyPoserJointParam::Frame KyPoserJointParam::frameOf(const KyNode& node)
{
    Frame frame;
    frame.center = node.getOrigin();
    const KyQuat o = node.getOrientation();
    // The conjugate, which for a unit quaternion is the inverse rotation.
    const KyQuat qi(-o.x, -o.y, -o.z, o.w);
    const KyVec3 columns[3] = {qi.multVec(KyVec3(1.0f, 0.0f, 0.0f)), qi.multVec(KyVec3(0.0f, 1.0f, 0.0f)),
                               qi.multVec(KyVec3(0.0f, 0.0f, 1.0f))};
    // The turned axes become the columns of the matrix. If qi takes the X axis to (0, -1, 0), then
    // m[0][0] is 0, m[1][0] is -1 and m[2][0] is 0.
    for (int c = 0; c < 3; ++c) {
        frame.m[0][c] = columns[c].x;
        frame.m[1][c] = columns[c].y;
        frame.m[2][c] = columns[c].z;
    }
    return frame;
}

KyPoserParamUndo* KyPoserJointParam::makeEditSnapshot()
{
    // Null means no values beyond the matrices; finishing and cancelling both accept an empty
    // snapshot.
    return nullptr;
}

void KyPoserJointParam::beginEdit()
{
    // A second beginEdit before the finish keeps the first snapshot, so a cancel goes back to the
    // start of the whole edit.
    if (d->notEditing) {
        d->editUndo.reset(kyPropertyNew<KyPoserJointMatUndo>(this));
        d->notEditing = false;
    }
    if (!d->valueUndo)
        d->valueUndo.reset(makeEditSnapshot());
}

void KyPoserJointParam::finishEdit()
{
    d->notEditing = true;
    // Moving leaves the member null, so the next beginEdit takes a fresh snapshot. The matrices
    // and the subclass's values are recorded as separate items, each only if it differs.
    kyParamFinishSnapshot(std::move(d->editUndo));
    kyParamFinishSnapshot(std::move(d->valueUndo));
}

void KyPoserJointParam::cancelEdit()
{
    d->notEditing = true;
    kyParamRestoreSnapshot(std::move(d->editUndo));
    kyParamRestoreSnapshot(std::move(d->valueUndo));
}

const KyWeightMap* KyPoserJointParam::getWeights(const QVariant& node)
{
    auto* source = KyScriptArgument::object<KyNode>(node, this, "KyPoserJointParam::getWeights");
    // Unlike the overload for a KyNode, this gives null when the argument yields no node.
    return source ? getWeights(*source) : nullptr;
}

const KyWeightMap* KyPoserJointParam::getWeights(const KyNode& node)
{
    validateWeights(node);
    // The parameter has a single map, so a later recomputation, also for another node, writes into
    // what this pointer shows. Without a driver or a geometry the map is returned as it stands.
    return &d->weightMap;
}

void KyPoserJointParam::validateWeights(const KyNode& node)
{
    const KyObject* object = node.getObject();
    const KyShape* shape = object ? object->getCurrentShape() : nullptr;
    const KyGeometry* geometry = shape ? shape->getGeometry() : nullptr;
    if (!m_driver || !geometry)
        return;
    // The geometry is compared as well as the flag, so a node that switches to another shape's
    // geometry gets new weights without any setter being called.
    if (!d->dirty && d->cachedGeometry == geometry)
        return;
    d->cachedGeometry = geometry;
    // Runs once after an old file is loaded, as the count set below replaces the -1. A scale
    // parameter is flipped when the node's parent is the driver; a rotation parameter is flipped
    // when the driver is any node but this one. It comes before updateWeights so that the subclass
    // sees the final flag.
    if (d->cachedVertexCount == -1) {
        d->flipped = type() == Scale ? node.getNodeParent() == m_driver : &node != m_driver;
    }
    d->cachedVertexCount = geometry->getNumVertices();
    updateWeights(d->weightMap, node, *geometry);
    d->dirty = false;
}

void KyPoserJointParam::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyParamDriverSection:
        file->readPointer();
        break;
    case kyParamAxisSection: {
        int axis = 0;
        file->readInt(axis);
        // Pairs are valid in files, so the range runs to YZ, which is 5; a stored 6 gives the
        // warning and becomes X.
        if (axis < X || axis > YZ) {
            qWarning("Invalid joint axis read from file in KyPoserJointParam::loadSection()");
            axis = X;
        }
        m_axis = ParamAxis(axis);
        d->dirty = true;
        break;
    }
    case kyParamMatricesSection: {
        KyMatrix4 dynamicMat, staticMat;
        // The order of flag, dynamic matrix and static matrix must match save.
        file->readBool(m_applyMatrices);
        file->readMatrix4(dynamicMat);
        file->readMatrix4(staticMat);
        d->spheres.setDynamicMat(dynamicMat);
        d->spheres.setStaticMat(staticMat);
        d->dirty = true;
        break;
    }
    case kyParamFlippedSection:
        file->readBool(d->flipped);
        d->dirty = true;
        break;
    default:
        KyBase::loadSection(file, sectionId);
    }
}

void KyPoserJointParam::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyParamDriverSection) {
        KyBase::setPointer(file, sectionId, pointerId, target);
        return;
    }
    KyBone* driver = kyPropertyCast<KyBone>(target, "KyBone");
    // Does the work of setDriver without its warning or signal, so a null target passes quietly.
    // The old driver is disconnected before m_driver changes.
    disconnectDriver();
    m_driver = driver;
    connectDriver();
    d->dirty = true;
}

void KyPoserJointParam::postLoadFile(const KyInFile* file)
{
    KyBase::postLoadFile(file);
    // Waits until the whole file is read, because the flip test needs the node and its driver;
    // validateWeights makes it later. A file of exactly this version keeps its stored flag.
    if (file->getVersion() < kyParamFlipVersion)
        d->cachedVertexCount = -1;
}

void KyPoserJointParam::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->writePointerSection(kyParamDriverSection, m_driver, 0);
    file->writeIntSection(kyParamAxisSection, int(m_axis));
    file->writeBoolSection(kyParamFlippedSection, d->flipped);
    file->startSection(kyParamMatricesSection);
    file->writeBool(m_applyMatrices);
    file->writeMatrix4(d->spheres.getDynamicMat());
    file->writeMatrix4(d->spheres.getStaticMat());
    file->endSection();
}
