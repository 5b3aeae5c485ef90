/*
 * Copies the values of an object's modifiers when it is built and pastes them onto another object
 * by modifier name. The base class handles the element's own values, and paste() runs that part
 * first. The clipboards made for the modifiers belong to this object and are deleted with it.
 */
#include "elements/kyobjectclipboard.h"

#include "base/kyerrorcodes.h"
#include "elements/kyobject.h"
#include "rigging/kymodifier.h"

KyObjectClipboard::KyObjectClipboard(const KyObject* object) : KyElementClipboard(object)
{
    if (!object) {
        qWarning("Bad pointer passed to KyObjectClipboard::KyObjectClipboard()!");
        return;
    }
    for (int i = 0; i < object->getNumModifiers(); ++i) {
        const KyModifier* modifier = object->getModifier(i);
        m_modifiers.append({modifier->objectName(), modifier->copyToClipboard()});
    }
}

KyObjectClipboard::~KyObjectClipboard()
{
    for (const KyModCopyItem& item : std::as_const(m_modifiers))
        delete item.clipboard;
}

const QList<KyModCopyItem>& KyObjectClipboard::getModifierItems() const
{
    return m_modifiers;
}

unsigned int KyObjectClipboard::paste(KyElement* target)
{
    auto* object = qobject_cast<KyObject*>(target);
    if (!object)
        return KY_ILLEGAL_ARGUMENT;
    const unsigned int result = KyElementClipboard::paste(target);
    if (result != KY_NO_ERROR)
        return result;
    // A name that the target does not have is skipped, and the result is still KY_NO_ERROR.
    for (const KyModCopyItem& item : std::as_const(m_modifiers)) {
        KyModifier* modifier = object->findModifier(item.name);
        if (modifier && item.clipboard)
            item.clipboard->paste(modifier);
    }
    return KY_NO_ERROR;
}
