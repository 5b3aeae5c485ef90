/*
 * Accepts or rejects a paste target by its pointer alone; the property stays untouched.
 */
#include "properties/kypropertyclipboard.h"

#include "base/kyerrorcodes.h"

KyPropertyClipboard::KyPropertyClipboard() = default;

KyPropertyClipboard::~KyPropertyClipboard() = default;

unsigned int KyPropertyClipboard::paste(KyProperty* prop)
{
    return prop ? KY_NO_ERROR : KY_ILLEGAL_ARGUMENT;
}
