/*
 * Samples a node's world transform at its key times and later plays the samples back into it. The
 * constructor samples at once, so the cache has to be made before the node changes parent and
 * applyTransforms called after. Between the two the records alone hold the animation to be
 * restored.
 */
#include "elements/kywscache.h"

#include "base/kytsortedarray.h"
#include "elements/kynode.h"
#include "elements/kywstransform.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QList>

#include <algorithm>

struct KyWSCache::Private
{
    // Not owned; the node has to outlive the cache.
    KyNode* node = nullptr;
    QList<KyWSTransform> records;
};

KyWSCache::KyWSCache(KyNode* node) : d(kyPropertyNew<Private>())
{
    d->node = node;
    cacheTransforms();
}

KyWSCache::~KyWSCache() = default;

void KyWSCache::cacheTransforms()
{
    if (!d->node) {
        qWarning("NULL node for KyWSCache::cacheTransforms()");
        return;
    }
    const KyNode* node = d->node;
    // Merges the key times of all ten properties: X keys at 0 and 10 with Y keys at 10 and 20 give
    // records at 0, 10 and 20.
    KyTSortedArray<int> times(16);
    const KyFloatProperty* const props[] = {node->getXRotControl(),   node->getYRotControl(),   node->getZRotControl(),
                                            node->getXPosControl(),   node->getYPosControl(),   node->getZPosControl(),
                                            node->getScaleControl(),  node->getXScaleControl(), node->getYScaleControl(),
                                            node->getZScaleControl()};
    // Room for the longest key list at once: a long animation grown block by block copies its
    // times again and again.
    int most = 0;
    for (const KyFloatProperty* prop : props)
        most = std::max(most, prop->getNumKeys());
    times.preSize(most);
    for (const KyFloatProperty* prop : props) {
        for (int i = 0; i < prop->getNumKeys(); ++i)
            times.add(prop->getKeyTime(i));
    }
    d->records.clear();
    if (times.count() == 0) {
        d->records.append(KyWSTransform(node, 0));
        return;
    }
    d->records.reserve(times.count());
    for (int i = 0; i < times.count(); ++i)
        d->records.append(KyWSTransform(node, times[i]));
}

void KyWSCache::applyTransforms()
{
    if (!d->node) {
        qWarning("NULL node for KyWSCache::applyTransforms()");
        return;
    }
    // The old keys are relative to the former parent, so they go before the first record is
    // written.
    d->node->clearAllTransformData();
    for (const KyWSTransform& record : std::as_const(d->records))
        record.apply(d->node);
}
