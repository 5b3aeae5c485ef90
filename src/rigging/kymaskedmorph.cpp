/*
 * Moves the vertices whose mask value passes the Control dial, by the deltas and scaled value that
 * KyMorph hands down once its own checks are done. The map's reference and connection change hands
 * in holdMap alone, whether the map comes from the constructor, setMap or a file. Changes through
 * setMap, invertMap, the dial or the map's values go out as currentValueChanged, on which the
 * object rebuilds its mesh.
 */
#include "rigging/kymaskedmorph.h"

#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kytlistedproperty.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmesh.h"

namespace {

// Must differ from KyMorph's 128 and 129, since this class tests for its own section before
// passing the rest on.
constexpr short kyMaskedMorphMapSection = 144;

} // namespace

struct KyMaskedMorph::Private
{
    bool inverted = false;
    KyFloatProperty* controlChannel = nullptr;
    // Referenced while the morph holds it; null moves nothing.
    KyMap* map = nullptr;
};

KyMaskedMorph::KyMaskedMorph() : KyMaskedMorph(nullptr, kyPropertyNew<KyMap>(KyMap::FLOAT_MAP)) {}

KyMaskedMorph::KyMaskedMorph(KyMorphDeltas* deltas, KyMap* map)
    : KyMorph(deltas)
    , d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    d->controlChannel = kyPropertyNew<KyFloatProperty>(QStringLiteral("Control"), true, false, 0.0f);
    d->controlChannel->setLabel(tr("Control"));
    d->controlChannel->setMinMax(0.0f, 1.0f);
    d->controlChannel->setIsClamped(true);
    d->controlChannel->setDisplayAsPercent(true);
    d->controlChannel->setPath(QStringLiteral("Morphs"));
    addPropertyToList(d->controlChannel);
    if (kyUndoStack)
        kyUndoStack->unlock();
    connect(d->controlChannel, &KyProperty::currentValueChanged, this, &KyMorph::currentValueChanged);
    holdMap(map);
}

KyMaskedMorph::~KyMaskedMorph()
{
    holdMap(nullptr);
}

void KyMaskedMorph::holdMap(KyMap* map)
{
    if (map == d->map)
        return;
    // The new map is referenced before the old one is released, in case the old one holds its last
    // reference.
    if (map) {
        map->ref();
        KyScriptOwnership::take(map);
    }
    if (KyMap* old = std::exchange(d->map, map)) {
        disconnect(old, nullptr, this, nullptr);
        old->unref();
    }
    // Every map the morph holds re-evaluates it when its values change, not only the first.
    if (map)
        connect(map, &KyMap::mapModified, this, &KyMorph::currentValueChanged);
}

void KyMaskedMorph::setMap(KyMap* map)
{
    // holdMap makes the same test, but without this one an unchanged map would still send the
    // signal and cost a rebuild.
    if (map == d->map)
        return;
    holdMap(map);
    emit currentValueChanged();
}

void KyMaskedMorph::invertMap(bool onOff)
{
    if (onOff == d->inverted)
        return;
    d->inverted = onOff;
    emit currentValueChanged();
}

KyMap* KyMaskedMorph::getMap() const
{
    return d->map;
}

KyFloatProperty* KyMaskedMorph::getControlChannel() const
{
    return d->controlChannel;
}

bool KyMaskedMorph::isMapInverted() const
{
    return d->inverted;
}

void KyMaskedMorph::setName(const char* name)
{
    if (!name) {
        qWarning("NULL pointer passed to KyMaskedMorph::setName()");
        return;
    }
    const QString text = QString::fromUtf8(name);
    // Named "Smile", the morph shows "Smile" on its Value dial and, untranslated, "Smile Mask"
    // here.
    d->controlChannel->setLabel(QStringLiteral("%1 %2").arg(text, tr("Mask")));
    if (d->map)
        d->map->setObjectName(text);
    KyMorph::setName(name);
}

void KyMaskedMorph::setStorablePaths(const QString& path)
{
    KyMorph::setStorablePaths(path);
    // The folder is appended as is, so path must end in a slash: "a/" gives "a/morphMaps/", beside
    // the base's "a/morphs/".
    if (d->map)
        d->map->setStorablePaths(path + QStringLiteral("morphMaps/"));
}

void KyMaskedMorph::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyMaskedMorphMapSection) {
        // Only consumes the stored reference; the map itself arrives later through setPointer.
        file->readPointer();
        return;
    }
    KyMorph::loadSection(file, sectionId);
}

void KyMaskedMorph::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyMaskedMorphMapSection) {
        // 0 is the tag that save writes with the map.
        if (pointerId == 0)
            holdMap(kyPropertyCast<KyMap>(target, "KyMap"));
        return;
    }
    KyMorph::setPointer(file, sectionId, pointerId, target);
}

void KyMaskedMorph::postLoadFile(const KyInFile* file)
{
    KyMorph::postLoadFile(file);
    kyTakeListedProperty(*this, d->controlChannel, QStringLiteral("Control"), this, &KyMorph::currentValueChanged);
}

void KyMaskedMorph::save(KyOutFile* file) const
{
    KyMorph::save(file);
    file->writePointerSection(kyMaskedMorphMapSection, d->map, 0);
}

// The inverse comes through here too, with value negated, so it undoes the move only while mask,
// invert flag and Control are unchanged.
unsigned int KyMaskedMorph::apply(KyVertexMesh& mesh, KyMorphDeltas& deltas, float value)
{
    const float control = float(d->controlChannel->getValue());
    KyPnt3* vertices = mesh.getVerticesPtr();
    if (!vertices || !d->map)
        return 0;
    const float* mask = d->map->getFloatArrayPtr();
    // A map without float values gives a limit of 0, and every delta is skipped.
    const int maskCount = mask ? d->map->getNumValues() : 0;
    // The mask guards the vertex index as well: a delta past the mesh moves nothing.
    const int limit = std::min(maskCount, mesh.getNumVertices());
    const KyMorphDelta* delta = deltas.getDeltas();
    const KyMorphDelta* const end = delta + deltas.getNumDeltas();
    for (; delta != end; ++delta) {
        // As unsigned, an index of -1 becomes 4294967295, so one comparison refuses both ends.
        if (unsigned(delta->index) >= unsigned(limit))
            continue;
        // With Control at 0.3, a mask of 0.2 moves its vertex and 0.5 does not; inverted, 0.2
        // reads 0.8 and stays. At Control 0 a value of exactly 0 still passes.
        float m = mask[delta->index];
        if (d->inverted)
            m = 1.0f - m;
        // A mask that is not a number fails the test and keeps its vertex.
        if (!(m <= control))
            continue;
        KyPnt3& p = vertices[delta->index];
        // Added, not assigned, so several deltas for one vertex sum up.
        p.x += delta->x * value;
        p.y += delta->y * value;
        p.z += delta->z * value;
    }
    return 0;
}
