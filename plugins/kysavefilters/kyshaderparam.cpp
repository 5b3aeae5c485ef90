/*
 * Feeds one binding's values to the renderer's token buffer through the getters its subclass
 * supplies.
 */
#include "kyshaderparam.h"

#include "render/kytokenbuffer.h"

KyShaderParam::~KyShaderParam() = default;

void KyShaderParam::addRendererTokens() const
{
    // The tests are independent, so one binding can add several tokens.
    if (isFloat())
        KyTokenBuffer::addFloatToken(getFloatToken().toUtf8().constData(), getFloatValue());
    if (isString())
        KyTokenBuffer::addStringToken(getStringToken().toUtf8().constData(), getStringValue().toUtf8().constData());
    if (isColor())
        KyTokenBuffer::addColorToken(getColorToken().toUtf8().constData(), getColorValue());
}
