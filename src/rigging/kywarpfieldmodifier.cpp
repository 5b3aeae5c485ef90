/*
 * Moves the vertices of a mesh by the motion of a warp field's handle relative to its base,
 * weighted by a spline over the distance from the zone's centre. apply computes the frames and
 * keeps the weights, which applyInverse and the handle's weight display read afterwards.
 * spawnMorph runs the same maths on the object's current shape and stores the offsets in a morph
 * instead of moving anything. setWarpField and clearWarpField maintain the link to the warp field
 * and this modifier's place in its list.
 */
#include "rigging/kywarpfieldmodifier.h"

#include "base/kymatrix3.h"
#include "base/kynaturalspline.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kytlistedproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldchangeundoitem.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>
#include <new>

// Switch for the whole process: while false, apply, applyInverse and spawnMorph return without
// doing anything.
bool g_applyWarpFields = true;

namespace {

// save writes 129 and 130. The old section is only read; it holds up to two pointers, of which
// setPointer uses the one tagged 17.
constexpr short kyWarpModifierFieldSection = 130;
constexpr short kyWarpModifierValueSection = 129;
constexpr short kyWarpModifierOldSection = 4096;
constexpr short kyWarpModifierOldFieldTag = 17;

// The matrices of one evaluation, mesh space throughout: to zone space, and the handle's motion.
struct KyWarpFrames
{
    KyMatrix3 toZone;
    KyMatrix3 target;
};

// The frames for a mesh of node, or false when the warp field lacks a part.
bool kyWarpFrames(const KyWarpField& field, const KyNode& node, KyWarpFrames& frames)
{
    const KyWarpFieldZone* zone = field.getZone();
    const KyWarpFieldBase* base = field.getBase();
    if (!zone || !base)
        return false;
    const KyMatrix3 mesh = node.getWSTransform();
    const KyMatrix3 baseInverse = base->getWSTransform().inverse();
    frames.toZone = mesh * zone->getWSTransform().inverse();
    // Into base space, carried as if fixed to the handle, back through the base to mesh space.
    const KyMatrix3 toBase = mesh * baseInverse;
    // Points are row vectors, so the product applies from left to right. With the handle exactly
    // on its base the two middle factors cancel and nothing moves. With mesh and base at the
    // identity and the handle moved by 2 along x, target moves a point by 2 along x.
    frames.target = toBase * field.getWSTransform() * baseInverse * toBase.inverse();
    return true;
}

// Row vector times matrix, with the translation in r[9] to r[11]. Without rotation or scale and
// with a translation of 5, 0, 0, the point 1, 2, 3 becomes 6, 2, 3.
inline void kyTransform(const KyMatrix3& m, float x, float y, float z, float out[3])
{
    const float* r = m.getValue();
    out[0] = x * r[0] + y * r[3] + z * r[6] + r[9];
    out[1] = x * r[1] + y * r[4] + z * r[7] + r[10];
    out[2] = x * r[2] + y * r[5] + z * r[8] + r[11];
}

// Packs a weight of 0 to 1 into 16 bits and drops the fraction: 0.5 gives 32767.5 and so 32767.
// The negated test also sends NaN to 0, and the cap comes before the cast because a double too
// large for quint16 has no defined conversion.
inline quint16 kyWeight(double s)
{
    const double scaled = s * 65535.0;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 65535.0 ? quint16(65535) : quint16(scaled);
}

} // namespace

struct KyWarpFieldModifier::Private
{
    KyFloatProperty* valueChannel = nullptr;
    // Not owned; cleared when the warp field goes.
    QPointer<KyWarpField> warpField;
    int weightCapacity = 0;
    std::unique_ptr<quint16[]> weights;
};

KyWarpFieldModifier::KyWarpFieldModifier() : d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    d->valueChannel = kyPropertyNew<KyFloatProperty>(QStringLiteral("WarpField"), true, false, 1.0f);
    d->valueChannel->setLabel(tr("WarpField"));
    d->valueChannel->setMinMax(-1.0f, 1.0f);
    // With clamping off the range above does not limit the strength: at 2 a vertex of full weight
    // goes twice the handle's offset, and a negative value moves it the other way.
    d->valueChannel->setIsClamped(false);
    d->valueChannel->setDisplayAsPercent(true);
    d->valueChannel->setPath(QStringLiteral("WarpFields"));
    addPropertyToList(d->valueChannel);
    if (kyUndoStack)
        kyUndoStack->unlock();
    connect(d->valueChannel, &KyProperty::currentValueChanged, this, &KyModifier::currentValueChanged);
}

KyWarpFieldModifier::~KyWarpFieldModifier()
{
    // The warp field lists its modifiers by plain pointer, so one that is destroyed has to leave
    // the list first.
    if (d->warpField)
        d->warpField->removeModifier(this);
}

KyFloatProperty* KyWarpFieldModifier::getValueChannel() const
{
    return d->valueChannel;
}

KyWarpField* KyWarpFieldModifier::getWarpField() const
{
    return d->warpField;
}

const quint16* KyWarpFieldModifier::getWeights() const
{
    return d->weights.get();
}

int KyWarpFieldModifier::getWeightCapacity() const
{
    return d->weightCapacity;
}

// Leaves the old warp field before joining the new one: connections cut, list entry gone, undo
// item built with the old value. The signals go out last, when link, connections and list already
// agree. Null detaches.
void KyWarpFieldModifier::setWarpField(KyWarpField* warpField)
{
    KyWarpField* old = d->warpField;
    if (warpField == old)
        return;
    if (old) {
        if (KyWarpFieldZone* zone = old->getZone())
            disconnect(zone, nullptr, this, nullptr);
        disconnect(old, nullptr, this, nullptr);
        old->removeModifier(this);
    }
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<KyWarpFieldChangeUndoItem>(this, old));
    d->warpField = warpField;
    if (warpField) {
        if (KyWarpFieldZone* zone = warpField->getZone())
            connect(zone, &KyNode::transformChanged, this, &KyModifier::currentValueChanged);
        connect(warpField, &KyNode::transformChanged, this, &KyModifier::currentValueChanged);
        connect(warpField, &KyNode::removed, this, &KyWarpFieldModifier::clearWarpField);
        warpField->addModifier(this);
    }
    emit warpfieldChanged(warpField);
    emit currentValueChanged();
}

void KyWarpFieldModifier::clearWarpField()
{
    KyWarpField* old = d->warpField;
    if (!old)
        return;
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(kyPropertyNew<KyWarpFieldChangeUndoItem>(this, old));
    // Off the warp field's list too: a modifier it still listed could be destroyed without
    // telling it, and undoing the removal would list it twice.
    disconnect(old, nullptr, this, nullptr);
    old->removeModifier(this);
    d->warpField = nullptr;
    emit warpfieldChanged(nullptr);
}

void KyWarpFieldModifier::postLoadFile(const KyInFile* file)
{
    KyModifier::postLoadFile(file);
    kyTakeListedProperty(*this, d->valueChannel, QStringLiteral("WarpField"), this, &KyModifier::currentValueChanged);
}

void KyWarpFieldModifier::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyWarpModifierFieldSection:
    case kyWarpModifierValueSection:
        file->readPointer();
        return;
    case kyWarpModifierOldSection:
        for (int i = 0; i < 2; ++i) {
            if (file->readPointer() != 0)
                break;
        }
        return;
    default:
        KyModifier::loadSection(file, sectionId);
    }
}

void KyWarpFieldModifier::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyWarpModifierFieldSection:
        setWarpField(qobject_cast<KyWarpField*>(target));
        return;
    case kyWarpModifierValueSection:
        // A file without the dial keeps the constructor's: apply reads it every time.
        kyTakeProperty(d->valueChannel, kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"), this, this,
                       &KyModifier::currentValueChanged);
        return;
    case kyWarpModifierOldSection:
        if (pointerId == kyWarpModifierOldFieldTag)
            setWarpField(qobject_cast<KyWarpField*>(target));
        return;
    default:
        KyModifier::setPointer(file, sectionId, pointerId, target);
    }
}

void KyWarpFieldModifier::save(KyOutFile* file) const
{
    KyModifier::save(file);
    if (d->warpField)
        file->writePointerSection(kyWarpModifierFieldSection, d->warpField, 0);
    file->writePointerSection(kyWarpModifierValueSection, d->valueChannel, 0);
}

unsigned int KyWarpFieldModifier::apply(KyVertexMesh& mesh, KyNode& node)
{
    const float value = float(d->valueChannel->getValue());
    // A strength that is not a number moves nothing, like one at zero.
    if (value == 0.0f || std::isnan(value) || !d->warpField || !g_applyWarpFields)
        return 0;
    const KyWarpField& field = *d->warpField;
    KyWarpFrames frames;
    if (!kyWarpFrames(field, node, frames))
        return 0;
    const KyNaturalSpline* spline = field.getZone()->getSpline();
    const int n = mesh.getNumVertices();
    // An empty mesh drops the weights as well, so getWeights gives null and no earlier ones are
    // drawn or inverted.
    if (n < 1) {
        d->weights.reset();
        d->weightCapacity = 0;
        return 0;
    }
    if (n > d->weightCapacity) {
        // A failed allocation gives null, and reset has then already freed the old array, so the
        // capacity goes to 0 before the throw to keep the two in step.
        d->weights.reset(new (std::nothrow) quint16[size_t(n)]);
        if (!d->weights) {
            d->weightCapacity = 0;
            throw QString(QStringLiteral("Out of Memory"));
        }
        d->weightCapacity = n;
    }
    KyPnt3* p = mesh.getVerticesPtr();
    if (!p)
        return 0;
    quint16* weights = d->weights.get();
    const KyMatrix3& toZone = frames.toZone;
    const KyMatrix3& target = frames.target;
    for (int i = 0; i < n; ++i) {
        KyPnt3& v = p[i];
        float z[3];
        kyTransform(toZone, v.x, v.y, v.z, z);
        // The zone is a sphere of radius 1 in this space. A vertex at 0.6, 0, 0 has dist2 0.36 and
        // reads the spline at 0.6; one at 1.2, 0, 0 is outside and gets weight 0. The negated test
        // also skips a distance that is NaN.
        const float dist2 = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
        if (!(dist2 <= 1.0f)) {
            weights[i] = 0;
            continue;
        }
        const double s = spline ? spline->getValue(std::sqrt(dist2)) : 0.0;
        weights[i] = kyWeight(s);
        float t[3];
        kyTransform(target, v.x, v.y, v.z, t);
        // Blends between the vertex and its full motion: with s at 0.5 and a strength of 0.5, a is
        // 0.25 and the vertex goes a quarter of the way. s is used as the spline gives it; only
        // the stored weight is limited to 0 to 1.
        const float a = float(s) * value;
        const float b = 1.0f - a;
        v.x = t[0] * a + v.x * b;
        v.y = t[1] * a + v.y * b;
        v.z = t[2] * a + v.z * b;
    }
    return 0;
}

// Uses the weights kept by apply, because the vertices have moved since and their distance from
// the zone no longer tells the weight they had. A mesh with more vertices than there is room for
// in the weights is left as it is.
unsigned int KyWarpFieldModifier::applyInverse(KyVertexMesh& mesh, KyNode& node)
{
    const float value = float(d->valueChannel->getValue());
    if (value == 0.0f || std::isnan(value) || !d->warpField || !g_applyWarpFields)
        return 0;
    KyWarpFrames frames;
    if (!kyWarpFrames(*d->warpField, node, frames))
        return 0;
    const int n = mesh.getNumVertices();
    if (n < 1 || n > d->weightCapacity || !d->weights)
        return 0;
    KyPnt3* p = mesh.getVerticesPtr();
    if (!p)
        return 0;
    const KyMatrix3 back = frames.target.inverse();
    const quint16* weights = d->weights.get();
    for (int i = 0; i < n; ++i) {
        const quint16 w = weights[i];
        if (w == 0)
            continue;
        KyPnt3& v = p[i];
        float t[3];
        kyTransform(back, v.x, v.y, v.z, t);
        const float a = (float(w) / 65535.0f) * value;
        const float b = 1.0f - a;
        v.x = t[0] * a + v.x * b;
        v.y = t[1] * a + v.y * b;
        v.z = t[2] * a + v.z * b;
    }
    return 0;
}

// The name has to match exactly, and the first match in stack order wins.
KyMorph* KyWarpFieldModifier::findMorph(KyNode* node, const QString& name) const
{
    KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return nullptr;
    for (int i = 0; i < object->getNumModifiers(); ++i) {
        KyModifier* modifier = object->getModifier(i);
        if (modifier && modifier->inherits("KyMorph") && modifier->objectName() == name)
            return static_cast<KyMorph*>(modifier);
    }
    return nullptr;
}

// Reuses a morph of that name on the object, or makes one and adds it only if some vertex lies in
// the zone. The strength decides just whether anything happens; it is not multiplied into the
// deltas.
KyMorph* KyWarpFieldModifier::spawnMorph(KyNode* node, QString name)
{
    const float value = float(d->valueChannel->getValue());
    if (!node || value == 0.0f || std::isnan(value) || !d->warpField || !g_applyWarpFields)
        return nullptr;
    KyObject* object = node->getObject();
    const KyWarpField& field = *d->warpField;
    KyWarpFrames frames;
    if (!object || !kyWarpFrames(field, *node, frames))
        return nullptr;
    KyShape* shape = object->getCurrentShape();
    KyGeometry* geometry = shape ? shape->getGeometry() : nullptr;
    if (!geometry || !geometry->inherits("KyVertexMesh"))
        return nullptr;
    const auto* mesh = static_cast<const KyVertexMesh*>(geometry);
    const int n = mesh->getNumVertices();
    const KyPnt3* p = mesh->getVerticesPtr();
    if (n < 1 || !p)
        return nullptr;
    const KyVec3 origin = node->getOrigin();
    const KyNaturalSpline* spline = field.getZone()->getSpline();

    KyMorph* morph = findMorph(node, name);
    // Owns a new morph until the object takes it, so the early return below deletes it. A reused
    // morph stays with the object and is returned even when no vertex was in the zone.
    std::unique_ptr<KyMorph> made;
    if (!morph) {
        made.reset(kyPropertyNew<KyMorph>());
        morph = made.get();
    }
    KyMorphDeltas* deltas = morph->getDeltas();
    deltas->setVertCount(n);
    int added = 0;
    for (int i = 0; i < n; ++i) {
        // The shape's own mesh has the node's origin where the object's working copy has 0.
        const float qx = p[i].x - origin.x;
        const float qy = p[i].y - origin.y;
        const float qz = p[i].z - origin.z;
        float z[3];
        kyTransform(frames.toZone, qx, qy, qz, z);
        const float dist2 = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
        if (!(dist2 <= 1.0f))
            continue;
        const float s = spline ? float(spline->getValue(std::sqrt(dist2))) : 0.0f;
        float t[3];
        kyTransform(frames.target, qx, qy, qz, t);
        // The origin taken off for the transform is put back, so that the offset is measured in
        // the shape's own coordinates.
        t[0] += origin.x;
        t[1] += origin.y;
        t[2] += origin.z;
        deltas->addDelta(i, KyVec3((t[0] - p[i].x) * s, (t[1] - p[i].y) * s, (t[2] - p[i].z) * s), false);
        ++added;
    }
    if (made) {
        if (added == 0)
            return nullptr;
        morph->setName(name.toUtf8().constData());
        object->addModifier(made.release(), 0);
    }
    return morph;
}
