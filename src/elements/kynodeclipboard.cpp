/*
 * Copies a node's values through the base class and its object's through a second clipboard.
 * Pasting handles the node first and stops at an error; the object's values follow only if both
 * sides have an object, and lacking one still counts as success.
 */
#include "elements/kynodeclipboard.h"


#include "base/kyerrorcodes.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"

KyNodeClipboard::KyNodeClipboard(const KyNode* node) : KyElementClipboard(node)
{
    if (!node) {
        qWarning("Bad pointer passed to KyNodeClipboard::KyNodeClipboard()");
        return;
    }
    if (KyObject* object = node->getObject())
        m_objectClipboard.reset(object->copyToClipboard());
}

KyNodeClipboard::~KyNodeClipboard() = default;

unsigned int KyNodeClipboard::paste(KyElement* target)
{
    auto* node = qobject_cast<KyNode*>(target);
    if (!node)
        return KY_ILLEGAL_ARGUMENT;
    const unsigned int result = KyElementClipboard::paste(target);
    if (result != KY_NO_ERROR)
        return result;
    if (m_objectClipboard && node->getObject())
        m_objectClipboard->paste(node->getObject());
    return KY_NO_ERROR;
}

