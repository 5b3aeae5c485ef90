#include "rigging/kymorph.h"

#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kytlistedproperty.h"
#include "shapes/kyvertexmesh.h"

#include <cmath>
#include <type_traits>

bool g_applyMorphs = true;

namespace {

constexpr short kyMorphDeltasSection = 128;
constexpr short kyMorphValueSection = 129;
constexpr short kyMorphValueTag = 16;
// Below this the dial counts as zero: the morph costs one comparison.
constexpr float kyMorphMinValue = 0.00001f;

} // namespace

struct KyMorph::Private
{
    // One of the morph's properties, deleted with it.
    KyFloatProperty* valueChannel = nullptr;
    // Referenced while the morph holds it; never null.
    KyMorphDeltas* deltas = nullptr;
};

KyMorph::KyMorph() : KyMorph(nullptr) {}

KyMorph::KyMorph(KyMorphDeltas* deltas) : d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    d->valueChannel = kyPropertyNew<KyFloatProperty>(QStringLiteral("Value"), true, false, 0.0f);
    d->valueChannel->setLabel(tr("Value"));
    d->valueChannel->setMinMax(-1.0f, 1.0f);
    d->valueChannel->setDisplayAsPercent(true);
    d->valueChannel->setPath(QStringLiteral("Morphs"));
    addPropertyToList(d->valueChannel);
    if (kyUndoStack)
        kyUndoStack->unlock();
    connect(d->valueChannel, &KyProperty::currentValueChanged, this, &KyMorph::currentValueChanged);
    setDeltas(deltas ? deltas : kyPropertyNew<KyMorphDeltas>());
}

KyMorph::~KyMorph()
{
    if (d->deltas) {
        disconnect(d->deltas, nullptr, this, nullptr);
        d->deltas->unref();
    }
}

KyFloatProperty* KyMorph::getValueChannel() const
{
    return d->valueChannel;
}

KyMorphDeltas* KyMorph::getDeltas() const
{
    return d->deltas;
}

void KyMorph::setDeltas(KyMorphDeltas* deltas)
{
    if (!deltas) {
        qWarning("NULL pointer passed to KyMorph::setDeltas()");
        return;
    }
    if (deltas == d->deltas)
        return;
    // Referenced first: the old set may be the only holder of the new one's last reference.
    deltas->ref();
    KyScriptOwnership::take(deltas);
    if (KyMorphDeltas* old = std::exchange(d->deltas, deltas)) {
        disconnect(old, nullptr, this, nullptr);
        old->unref();
    }
    connect(deltas, &KyMorphDeltas::deltaListChanged, this, &KyMorph::currentValueChanged);
    connect(deltas, &KyMorphDeltas::deltaValueChanged, this, &KyMorph::currentValueChanged);
}

void KyMorph::setName(const char* name)
{
    if (!name) {
        qWarning("NULL pointer passed to KyMorph::setName()");
        return;
    }
    const QString text = QString::fromUtf8(name);
    d->valueChannel->setLabel(text);
    d->deltas->setObjectName(text);
    KyModifier::setName(name);
}

void KyMorph::setStorablePaths(const QString& path)
{
    d->deltas->setStorablePaths(path + QStringLiteral("morphs/"));
}

void KyMorph::postLoadFile(const KyInFile* file)
{
    KyModifier::postLoadFile(file);
    kyTakeListedProperty(*this, d->valueChannel, QStringLiteral("Value"), this, &KyMorph::currentValueChanged);
}

void KyMorph::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyMorphDeltasSection:
    case kyMorphValueSection:
        file->readPointer();
        return;
    default:
        KyModifier::loadSection(file, sectionId);
    }
}

void KyMorph::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyMorphDeltasSection:
        setDeltas(kyPropertyCast<KyMorphDeltas>(target, "KyMorphDeltas"));
        return;
    case kyMorphValueSection:
        // A file without the dial keeps the constructor's: apply reads it every time.
        if (pointerId == kyMorphValueTag)
            kyTakeProperty(d->valueChannel, kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"), this, this,
                           &KyMorph::currentValueChanged);
        return;
    default:
        KyModifier::setPointer(file, sectionId, pointerId, target);
    }
}

void KyMorph::save(KyOutFile* file) const
{
    KyModifier::save(file);
    file->writePointerSection(kyMorphDeltasSection, d->deltas, 0);
    file->writePointerSection(kyMorphValueSection, d->valueChannel, kyMorphValueTag);
}

unsigned int KyMorph::applyScaled(KyVertexMesh& mesh, float sign, const char* nullWarning)
{
    if (!g_applyMorphs)
        return 0;
    const float value = float(d->valueChannel->getValue());
    // A dial that is not a number moves nothing, like one at zero.
    if (!(std::fabs(value) >= kyMorphMinValue))
        return 0;
    KyMorphDeltas* deltas = d->deltas;
    if (!deltas) {
        qWarning("%s", nullWarning);
        return KY_OPERATION_FAILED;
    }
    if (!deltas->hasDeltas() && !deltas->loadDeltas())
        return 0;
    const int vertCount = deltas->getVertCount();
    if (vertCount != -1 && vertCount != mesh.getNumVertices())
        return 0;
    return apply(mesh, *deltas, sign * value);
}

unsigned int KyMorph::apply(KyVertexMesh& mesh, KyNode&)
{
    return applyScaled(mesh, 1.0f, "NULL deltas pointer in KyMorph::apply()");
}

unsigned int KyMorph::applyInverse(KyVertexMesh& mesh, KyNode&)
{
    return applyScaled(mesh, -1.0f, "NULL deltas pointer in KyMorph::applyInverse()");
}

unsigned int KyMorph::apply(KyVertexMesh& mesh, KyMorphDeltas& deltas, float value)
{
    KyPnt3* vertices = mesh.getVerticesPtr();
    if (!vertices)
        return 0;
    const KyMorphDelta* first = deltas.getDeltas();
    const KyMorphDelta* const end = first + deltas.getNumDeltas();
    const int vertexCount = mesh.getNumVertices();
    const auto run = [&](auto checked) {
        for (const KyMorphDelta* delta = first; delta != end; ++delta) {
            // A set that names vertices the mesh does not have (a file made for another mesh)
            // moves the ones it has.
            if constexpr (decltype(checked)::value) {
                if (unsigned(delta->index) >= unsigned(vertexCount))
                    continue;
            }
            // Read whole before the stores: a vertex may not alias the delta, but the compiler
            // cannot know it.
            const KyMorphDelta one = *delta;
            KyPnt3& p = vertices[one.index];
            p.x += one.x * value;
            p.y += one.y * value;
            p.z += one.z * value;
        }
    };
    // The largest index decides once whether the loop needs its per-delta test.
    if (deltas.getMaxVertexIndex() < vertexCount) [[likely]]
        run(std::false_type());
    else
        run(std::true_type());
    return 0;
}
