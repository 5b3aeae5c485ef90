/*
 * Finds, sets and deletes keys by handing a small visitor to one shared recursive walk over an
 * element's properties. The walk keeps no state, so what an operation finds travels through the
 * variables its visitor captures.
 */
#include "interface/kykeydata.h"

#include "base/kytimerange.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kyproperty.h"
#include "rigging/kymodifier.h"

#include <functional>

namespace {

// Made when the library loads.
KyKeyData* const kyKeyDataInstance = KyKeyData::instance();

// The element itself, then for a node its object and the object's modifiers.
void kyForEachProperty(KyElement* element, const std::function<void(KyProperty*)>& visit)
{
    // A null element visits nothing, so callers and the recursion below need no check of their
    // own.
    if (!element)
        return;
    for (int i = 0; i < element->getNumProperties(); ++i) {
        if (KyProperty* property = element->getProperty(i))
            visit(property);
    }
    auto* node = qobject_cast<KyNode*>(element);
    KyObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return;
    kyForEachProperty(object, visit);
    for (int i = 0; i < object->getNumModifiers(); ++i)
        kyForEachProperty(object->getModifier(i), visit);
}

} // namespace

KyKeyData::KyKeyData() = default;

KyKeyData* KyKeyData::instance()
{
    static KyKeyData keyData;
    return &keyData;
}

void KyKeyData::findKeyTime(KyElement* element, KyTime time, KyTime& target, bool previous) const
{
    kyForEachProperty(element, [&](KyProperty* property) {
        for (int i = 0; i < property->getNumKeys(); ++i) {
            const KyTime key = property->getKeyTime(i);
            // The target is both limit and result: with keys at 10, 20 and 30, time 25 and target
            // 0, a search backwards moves it to 10, then 20. If no key fits, it keeps the caller's
            // value.
            if (previous ? (key < time && key > target) : (key > time && key < target))
                target = key;
        }
    });
}

void KyKeyData::addKeys(KyElement* element) const
{
    kyForEachProperty(element, [](KyProperty* property) {
        // Storing the raw value over itself sets the key; other kinds of property are passed over.
        if (auto* real = qobject_cast<KyFloatProperty*>(property))
            real->setValue(float(real->getRawValue()));
        else if (auto* whole = qobject_cast<KyIntProperty*>(property))
            whole->setValue(whole->getRawValue());
    });
}

void KyKeyData::deleteKeys(KyElement* element) const
{
    const KyTime now = kyScene ? kyScene->getTime() : 0;
    kyForEachProperty(element, [now](KyProperty* property) { property->deleteKeys(KyTimeRange(now, now)); });
}
