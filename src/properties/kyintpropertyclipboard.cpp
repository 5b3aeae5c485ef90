/*
 * Carries the keys of one int property to another as pairs of time and value. Copying reads the
 * source's getters once, in the constructor, and pasting replays the pairs through the target's
 * own setValue.
 */
#include "properties/kyintpropertyclipboard.h"

#include "base/kyerrorcodes.h"
#include "properties/kyintproperty.h"

KyIntPropertyClipboard::KyIntPropertyClipboard(const KyIntProperty* source)
{
    if (!source) {
        qWarning("Bad pointer passed to KyIntPropertyClipboard::KyIntPropertyClipboard()!");
        return;
    }
    const int n = source->getNumKeys();
    m_keys.preSize(n);
    for (int i = 0; i < n; ++i)
        m_keys.append(KyIntKey::make(source->getKeyTime(i), source->getKeyValue(i)));
}

KyIntPropertyClipboard::~KyIntPropertyClipboard() = default;

const KyIntKeyArray& KyIntPropertyClipboard::getKeys() const
{
    return m_keys;
}

unsigned int KyIntPropertyClipboard::paste(KyProperty* prop)
{
    // inherits goes by class name and accepts subclasses too, which makes the static_cast below
    // valid.
    if (!prop || !prop->inherits("KyIntProperty"))
        return KY_ILLEGAL_ARGUMENT;
    auto* target = static_cast<KyIntProperty*>(prop);
    // Without this, old keys at other times would stay among the pasted ones.
    target->deleteAllKeys();
    if (const unsigned int result = KyPropertyClipboard::paste(prop))
        return result;
    const KyIntKey* keys = m_keys.getValues();
    for (int i = 0; i < m_keys.count(); ++i)
        target->setValue(keys[i].time, keys[i].value);
    return KY_NO_ERROR;
}
