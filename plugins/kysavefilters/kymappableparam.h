#pragma once

#include "kyshaderparam.h"

#include <QtCore/QPointer>

#include "properties/kynumericproperty.h"

// Binds a float or colour property to its value parameter and, while the property is mapped, to
// a second parameter that names the map's file.
class KyMappableParam : public KyShaderParam
{
public:
    enum Kind { ColorKind = 0, FloatKind = 1 };

    KyMappableParam(KyNumericProperty* property, const QString& token, const QString& mapToken);

    void setProperty(KyNumericProperty* property);
    KyNumericProperty* getProperty() const { return m_property; }
    int getKind() const { return m_kind; }
    QString getToken() const { return m_token; }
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

    // Whether a bound property is mapped, and the temporary file of its map (empty without one).
    static bool isPropertyMapped(const KyNumericProperty* property);
    static QString mapFileName(const KyNumericProperty* property);

private:
    int m_kind = FloatKind;
    QString m_token;
    QString m_mapToken;
    // Not owned; a property that goes while bound leaves the binding without one.
    QPointer<KyNumericProperty> m_property;
};
