/*
 * Answers for two shader parameters from one property: its number or colour under one token, and
 * its map's file under another. The value side depends on the kind set at binding, while the map
 * side is asked of the property at each call, so mapping or unmapping it later takes effect
 * without binding again.
 */
#include "kymappableparam.h"

#include "kygeneralparam.h"

#include "properties/kycolorproperty.h"
#include "render/kytexture.h"

KyMappableParam::KyMappableParam(KyNumericProperty* property, const QString& token, const QString& mapToken)
    : m_token(token), m_mapToken(mapToken)
{
    setProperty(property);
}

// Whatever is not a colour property, null included, becomes FloatKind.
void KyMappableParam::setProperty(KyNumericProperty* property)
{
    m_property = property;
    m_kind = qobject_cast<KyColorProperty*>(property) ? ColorKind : FloatKind;
}

bool KyMappableParam::isPropertyMapped(const KyNumericProperty* property)
{
    return property && property->isMapped();
}

// Empty when the property is null or unmapped, and also when it is mapped but has no texture.
QString KyMappableParam::mapFileName(const KyNumericProperty* property)
{
    if (!isPropertyMapped(property))
        return QString();
    const KyTexture* map = property->getMapValue();
    return map ? map->getTempFilename() : QString();
}

char KyMappableParam::getType() const
{
    return Mappable;
}

bool KyMappableParam::isFloat() const
{
    return m_kind == FloatKind;
}

bool KyMappableParam::isString() const
{
    return isPropertyMapped(m_property);
}

bool KyMappableParam::isColor() const
{
    return m_kind == ColorKind;
}

QString KyMappableParam::getFloatToken() const
{
    return m_kind == FloatKind ? m_token : QString();
}

float KyMappableParam::getFloatValue() const
{
    return KyGeneralParam::numericValue(m_property);
}

// Returned even while unmapped, so isString tells whether the parameter applies.
QString KyMappableParam::getStringToken() const
{
    return m_mapToken;
}

QString KyMappableParam::getStringValue() const
{
    return mapFileName(m_property);
}

QString KyMappableParam::getColorToken() const
{
    return m_kind == ColorKind ? m_token : QString();
}

QColor KyMappableParam::getColorValue() const
{
    return m_kind == ColorKind ? KyGeneralParam::colorValue(m_property) : QColor();
}
