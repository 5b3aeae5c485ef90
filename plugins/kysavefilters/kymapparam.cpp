/*
 * Exposes only the map side of a property, so the number and colour answers are fixed at false, 0
 * or empty. The map checks are shared with KyMappableParam.
 */
#include "kymapparam.h"

#include "kymappableparam.h"

KyMapParam::KyMapParam(KyNumericProperty* property, const QString& mapToken)
    : m_mapToken(mapToken)
{
    setProperty(property);
}

void KyMapParam::setProperty(KyNumericProperty* property)
{
    m_property = property;
}

char KyMapParam::getType() const
{
    return Map;
}

bool KyMapParam::isFloat() const
{
    return false;
}

// Asked of the property at each call; false once it is gone.
bool KyMapParam::isString() const
{
    return KyMappableParam::isPropertyMapped(m_property);
}

bool KyMapParam::isColor() const
{
    return false;
}

QString KyMapParam::getFloatToken() const
{
    return QString();
}

float KyMapParam::getFloatValue() const
{
    return 0.0f;
}

// Does not depend on whether a map is present.
QString KyMapParam::getStringToken() const
{
    return m_mapToken;
}

QString KyMapParam::getStringValue() const
{
    return KyMappableParam::mapFileName(m_property);
}

QString KyMapParam::getColorToken() const
{
    return QString();
}

QColor KyMapParam::getColorValue() const
{
    return QColor();
}
