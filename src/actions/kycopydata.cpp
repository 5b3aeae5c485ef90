/*
 * Holds one clipboard object made by the copied element and lets that object do the pasting.
 * copyFrom() replaces it, clear() drops it, and both emit dataChanged() so that listeners can ask
 * hasClipboard() again.
 */
#include "actions/kycopydata.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "elements/kyelement.h"
#include "elements/kyelementclipboard.h"

struct KyCopyData::Private
{
    std::unique_ptr<KyElementClipboard> clipboard;
};

KyCopyData kyCopyData;

KyCopyData::KyCopyData()
    : d(std::make_unique<Private>())
{
}

KyCopyData::~KyCopyData() = default;

void KyCopyData::copyFrom(const KyElement* element)
{
    if (!element)
        return;
    // Takes ownership of the new clipboard and deletes the old one.
    d->clipboard.reset(element->copyToClipboard());
    // The application that holds the copied element's world; a later one connects again on its
    // first copy.
    if (kyApp)
        connect(kyApp, &KyApp::closing, this, &KyCopyData::clear, Qt::UniqueConnection);
    emit dataChanged();
}

unsigned int KyCopyData::pasteTo(KyElement* element)
{
    return d->clipboard ? d->clipboard->paste(element) : KY_NO_ERROR;
}

bool KyCopyData::hasClipboard() const
{
    return d->clipboard != nullptr;
}

void KyCopyData::clear()
{
    // Clearing twice emits dataChanged() only once.
    if (!d->clipboard)
        return;
    d->clipboard.reset();
    emit dataChanged();
}
