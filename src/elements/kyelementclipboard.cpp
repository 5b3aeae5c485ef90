/*
 * Pairs a copy of each property's values with the property's object name when built, and pastes by
 * looking those names up in the target. The copies belong to the clipboard and are deleted with
 * it.
 */
#include "elements/kyelementclipboard.h"

#include "base/kyerrorcodes.h"
#include "elements/kyelement.h"
#include "properties/kyproperty.h"
#include "properties/kypropertyclipboard.h"

KyElementClipboard::KyElementClipboard(const KyElement* element)
{
    if (!element) {
        qWarning("Bad pointer passed to KyElementClipboard::KyElementClipboard()!");
        return;
    }
    const int count = element->getNumProperties();
    m_items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const KyProperty* prop = element->getProperty(i);
        m_items.append({prop->objectName(), prop->copyToClipboard()});
    }
}

KyElementClipboard::~KyElementClipboard()
{
    for (const KyPropertyCopyItem& item : std::as_const(m_items))
        delete item.clipboard;
}

const QList<KyPropertyCopyItem>& KyElementClipboard::getItems() const
{
    return m_items;
}

unsigned int KyElementClipboard::paste(KyElement* target)
{
    if (!target)
        return KY_ILLEGAL_ARGUMENT;
    for (const KyPropertyCopyItem& item : std::as_const(m_items)) {
        // Entries without values or without a name are passed over. A name the target lacks is
        // skipped just as quietly, so a partial match still returns KY_NO_ERROR.
        if (!item.clipboard || item.name.isEmpty())
            continue;
        if (KyProperty* prop = target->findProperty(item.name))
            item.clipboard->paste(prop);
    }
    return KY_NO_ERROR;
}
