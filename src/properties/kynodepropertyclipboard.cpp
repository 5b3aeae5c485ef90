/*
 * Carries a single node reference and no keys: the constructor reads the source's value at the
 * scene's current time, and paste sets it at the scene time of the paste.
 */
#include "properties/kynodepropertyclipboard.h"

#include "base/kyerrorcodes.h"
#include "elements/kynode.h"
#include "properties/kynodeproperty.h"

KyNodePropertyClipboard::KyNodePropertyClipboard(const KyNodeProperty* source)
{
    if (!source) {
        qWarning("Bad pointer passed to KyNodePropertyClipboard::KyNodePropertyClipboard()!");
        return;
    }
    m_node = source->getValue();
}

KyNodePropertyClipboard::~KyNodePropertyClipboard() = default;

KyNode* KyNodePropertyClipboard::getNode() const
{
    return m_node.data();
}

unsigned int KyNodePropertyClipboard::paste(KyProperty* prop)
{
    if (!prop || !prop->inherits("KyNodeProperty"))
        return KY_ILLEGAL_ARGUMENT;
    if (const unsigned int result = KyPropertyClipboard::paste(prop))
        return result;
    // On a target that can animate, this changes the key at the scene's time or adds one there;
    // its other keys stay.
    static_cast<KyNodeProperty*>(prop)->setValue(m_node.data());
    return KY_NO_ERROR;
}
