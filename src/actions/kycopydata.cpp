#include "actions/kycopydata.h"

#include "elements/kyelement.h"
#include "elements/kyelementclipboard.h"

KyCopyData kyCopyData;

KyCopyData::KyCopyData() = default;

KyCopyData::~KyCopyData() = default;

void KyCopyData::copyFrom(const KyElement* element)
{
    if (!element)
        return;
    m_clipboard.reset(element->copyToClipboard());
    emit dataChanged();
}

void KyCopyData::pasteTo(KyElement* element)
{
    if (m_clipboard)
        m_clipboard->paste(element);
}

bool KyCopyData::hasClipboard() const
{
    return m_clipboard != nullptr;
}
