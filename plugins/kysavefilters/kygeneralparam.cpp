/*
 * Sorts a property into colour, number or text when it is bound, and answers the token and value
 * questions from that kind. A token getter returns an empty string when its kind does not match,
 * and the value getters fall back to 0, an empty text or an invalid colour. Values are read from
 * the property at each call, so later edits show up without binding again.
 */
#include "kygeneralparam.h"

#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "render/kytexture.h"

#include <QtCore/QMetaObject>

namespace {

// Tests the class by name through the Qt meta-object, so the string property's type need not be
// declared here.
bool kyIsStringProperty(const KyProperty* property)
{
    return property && property->inherits("KyStringProperty");
}

const KyImageProperty* kyImageProperty(const KyProperty* property)
{
    return qobject_cast<const KyImageProperty*>(property);
}

} // namespace

KyGeneralParam::KyGeneralParam(KyProperty* property, const QString& token)
    : m_token(token)
{
    setProperty(property);
}

// The kind is fixed here and stays as it is if the property is destroyed later, so the getters
// must cope with a kind whose property is null.
void KyGeneralParam::setProperty(KyProperty* property)
{
    m_property = property;
    // A colour property is numeric too, so it is asked for first.
    if (!property)
        m_kind = NoKind;
    else if (qobject_cast<KyColorProperty*>(property))
        m_kind = ColorKind;
    else if (qobject_cast<KyNumericProperty*>(property))
        m_kind = NumberKind;
    else if (kyImageProperty(property) || kyIsStringProperty(property))
        m_kind = TextKind;
    else
        m_kind = NoKind;
}

char KyGeneralParam::getType() const
{
    return General;
}

bool KyGeneralParam::isFloat() const
{
    return m_kind == NumberKind;
}

// An image property counts as a string only while it holds a texture, whereas a text property
// counts even when its text is empty.
bool KyGeneralParam::isString() const
{
    if (!m_property || m_kind != TextKind)
        return false;
    const KyImageProperty* image = kyImageProperty(m_property);
    return !image || image->getValue();
}

bool KyGeneralParam::isColor() const
{
    return m_kind == ColorKind;
}

QString KyGeneralParam::getFloatToken() const
{
    return m_kind == NumberKind ? m_token : QString();
}

// A null property fails both casts and gives 0; an int property holding 3 gives 3.0.
float KyGeneralParam::numericValue(const KyProperty* property)
{
    if (const auto* f = qobject_cast<const KyFloatProperty*>(property))
        return float(f->getValue());
    if (const auto* i = qobject_cast<const KyIntProperty*>(property))
        return float(i->getValue());
    return 0.0f;
}

float KyGeneralParam::getFloatValue() const
{
    return m_kind == NumberKind ? numericValue(m_property) : 0.0f;
}

QString KyGeneralParam::getStringToken() const
{
    return m_kind == TextKind ? m_token : QString();
}

QString KyGeneralParam::getStringValue() const
{
    if (m_kind != TextKind)
        return QString();
    if (const KyImageProperty* image = kyImageProperty(m_property)) {
        const KyTexture* texture = image->getValue();
        return texture ? texture->getTempFilename() : QString();
    }
    // A text property hands the shader its current text.
    QString text;
    // Calls getValue by name. The direct connection runs it at once, so the text is filled before
    // the return; if the call fails, the text stays empty.
    if (kyIsStringProperty(m_property))
        QMetaObject::invokeMethod(m_property, "getValue", Qt::DirectConnection, Q_RETURN_ARG(QString, text));
    return text;
}

QString KyGeneralParam::getColorToken() const
{
    return m_kind == ColorKind ? m_token : QString();
}

QColor KyGeneralParam::colorValue(const KyProperty* property)
{
    const auto* colour = qobject_cast<const KyColorProperty*>(property);
    return colour ? colour->getColorValue() : QColor();
}

QColor KyGeneralParam::getColorValue() const
{
    return m_kind == ColorKind ? colorValue(m_property) : QColor();
}
