#pragma once

#include "kyshaderparam.h"

#include <QtCore/QPointer>

#include "properties/kyproperty.h"

// Binds any property to one shader parameter, typed by the property's class: a colour, a number,
// or a file name or text.
class KyGeneralParam : public KyShaderParam
{
public:
    enum Kind { NoKind = 0, ColorKind = 1, NumberKind = 2, TextKind = 3 };

    KyGeneralParam(KyProperty* property, const QString& token);

    // Binds the property and types the binding by its class; null leaves it without a kind.
    void setProperty(KyProperty* property);
    KyProperty* getProperty() const { return m_property; }
    int getKind() const { return m_kind; }
    QString getToken() const { return m_token; }

    char getType() const override;
    bool isFloat() const override;
    bool isString() const override;
    bool isColor() const override;
    QString getFloatToken() const override;
    float getFloatValue() const override;
    QString getStringToken() const override;
    QString getStringValue() const override;
    QString getColorToken() const override;
    QColor getColorValue() const override;

    // The current value of a float or int property as a float; 0 for any other.
    static float numericValue(const KyProperty* property);
    // The colour of a colour property; an invalid colour for any other.
    static QColor colorValue(const KyProperty* property);

private:
    int m_kind = NoKind;
    QString m_token;
    // Not owned; a property that goes while bound leaves the binding without one.
    QPointer<KyProperty> m_property;
};
