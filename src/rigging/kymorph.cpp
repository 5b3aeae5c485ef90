#include "rigging/kymorph.h"

#include "base/kyundostack.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"

struct KyMorph::Private
{
    // One of the morph's properties, deleted with it.
    KyFloatProperty* valueChannel = nullptr;
};

KyMorph::KyMorph() : d(kyPropertyNew<Private>())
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
}

KyMorph::~KyMorph() = default;

KyFloatProperty* KyMorph::getValueChannel() const
{
    return d->valueChannel;
}

void KyMorph::save(KyOutFile* file) const
{
    KyBase::save(file);
    saveDataItems(file);
}

unsigned int KyMorph::apply(KyVertexMesh&, KyNode&)
{
    return 0;
}

unsigned int KyMorph::applyInverse(KyVertexMesh&, KyNode&)
{
    return 0;
}
