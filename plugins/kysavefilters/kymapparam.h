#pragma once

#include "kyshaderparam.h"

#include <QtCore/QPointer>

#include "properties/kynumericproperty.h"

// Binds a property's map alone: a parameter that names the map's file while the property is
// mapped.
class KyMapParam : public KyShaderParam
{
public:
    KyMapParam(KyNumericProperty* property, const QString& mapToken);

    void setProperty(KyNumericProperty* property);
    KyNumericProperty* getProperty() const { return m_property; }
    QString getMapToken() const { return m_mapToken; }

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

private:
    QString m_mapToken;
    // Not owned; a property that goes while bound leaves the binding without one.
    QPointer<KyNumericProperty> m_property;
};
