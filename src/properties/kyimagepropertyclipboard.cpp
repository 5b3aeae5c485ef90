/*
 * Carries one texture between image properties: the constructor takes its own reference to the
 * source's texture, so later changes to the source do not alter what paste() hands to the target.
 */
#include "properties/kyimagepropertyclipboard.h"

#include "base/kyerrorcodes.h"
#include "properties/kyimageproperty.h"
#include "render/kytexture.h"

KyImagePropertyClipboard::KyImagePropertyClipboard(const KyImageProperty* source)
{
    if (!source) {
        qWarning("Bad pointer passed to KyImagePropertyClipboard::KyImagePropertyClipboard()!");
        return;
    }
    m_texture = source->getValue();
}

KyImagePropertyClipboard::~KyImagePropertyClipboard() = default;

KyTexture* KyImagePropertyClipboard::getTexture() const
{
    return m_texture.getPointer();
}

unsigned int KyImagePropertyClipboard::paste(KyProperty* prop)
{
    if (!prop || !prop->inherits("KyImageProperty"))
        return KY_ILLEGAL_ARGUMENT;
    // A target the base class turns down gets no texture, and its code goes to the caller
    // unchanged.
    if (const unsigned int result = KyPropertyClipboard::paste(prop))
        return result;
    static_cast<KyImageProperty*>(prop)->setValue(m_texture.getPointer());
    return KY_NO_ERROR;
}
