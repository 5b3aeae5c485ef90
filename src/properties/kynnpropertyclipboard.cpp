/*
 * Adds the bound node to the float key clipboard: the base class copies and pastes the keys, this
 * class the node.
 */
#include "properties/kynnpropertyclipboard.h"

#include "base/kyerrorcodes.h"
#include "elements/kynode.h"
#include "properties/kynumericnodeproperty.h"

KyNNPropertyClipboard::KyNNPropertyClipboard(const KyNumericNodeProperty* source)
    : KyFloatPropertyClipboard(source)
{
    // The base constructor has already run with the same null pointer; returning here leaves
    // m_node null.
    if (!source) {
        qWarning("Bad pointer passed to KyNNPropertyClipboard::KyNNPropertyClipboard()!");
        return;
    }
    m_node = source->getNode();
}

KyNNPropertyClipboard::~KyNNPropertyClipboard() = default;

KyNode* KyNNPropertyClipboard::getNode() const
{
    return m_node.data();
}

unsigned int KyNNPropertyClipboard::paste(KyProperty* prop)
{
    if (!prop || !prop->inherits("KyNumericNodeProperty"))
        return KY_ILLEGAL_ARGUMENT;
    // An error from pasting the keys returns before the node is set.
    if (const unsigned int result = KyFloatPropertyClipboard::paste(prop))
        return result;
    static_cast<KyNumericNodeProperty*>(prop)->setNode(m_node.data());
    return KY_NO_ERROR;
}
