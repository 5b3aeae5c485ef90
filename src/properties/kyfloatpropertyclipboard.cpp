/*
 * Copies a float property's keys by value at construction and later replays them onto a float
 * property, one setValue call per key. Since the copies live in the clipboard, later edits of the
 * source don't alter what is pasted.
 */
#include "properties/kyfloatpropertyclipboard.h"

#include "base/kyerrorcodes.h"
#include "properties/kyfloatproperty.h"

KyFloatPropertyClipboard::KyFloatPropertyClipboard(const KyFloatProperty* source)
{
    // A null source leaves the key array empty; paste then still deletes the target's keys and
    // adds none.
    if (!source) {
        qWarning("Bad pointer passed to KyFloatPropertyClipboard::KyFloatPropertyClipboard()!");
        return;
    }
    const int n = source->getNumKeys();
    m_keys.preSize(n);
    for (int i = 0; i < n; ++i) {
        float p0 = 0;
        float p1 = 0;
        float p2 = 0;
        const KyFloatProperty::InterpolationType type = source->getKeyInterpolationType(i, &p0, &p1, &p2);
        m_keys.append(KyFloatKey::make(source->getKeyTime(i), float(source->getKeyValue(i)), type, p0, p1, p2));
    }
}

KyFloatPropertyClipboard::~KyFloatPropertyClipboard() = default;

const KyFloatKeyArray& KyFloatPropertyClipboard::getKeys() const
{
    return m_keys;
}

unsigned int KyFloatPropertyClipboard::paste(KyProperty* prop)
{
    if (!prop || !prop->inherits("KyFloatProperty"))
        return KY_ILLEGAL_ARGUMENT;
    auto* target = static_cast<KyFloatProperty*>(prop);
    // The old keys go before the base class pastes its part, so a nonzero result there returns
    // with no copied key set.
    target->deleteAllKeys();
    if (const unsigned int result = KyPropertyClipboard::paste(prop))
        return result;
    const KyFloatKey* keys = m_keys.getValues();
    for (int i = 0; i < m_keys.count(); ++i) {
        const KyFloatKey& key = keys[i];
        target->setValue(key.time, key.value, KyFloatProperty::InterpolationType(key.getInterpolationType()),
                         key.param0, key.param1, key.param2);
    }
    return KY_NO_ERROR;
}
