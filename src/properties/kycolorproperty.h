#pragma once

#include "base/kycoreexport.h"
#include "properties/kyintproperty.h"

#include <QtGui/QColor>

// A colour, of a material or a light, kept in the int value as its 32-bit word 0xAARRGGBB.
// Between two keys the colour runs through hue, saturation and value, so red and blue meet in
// green rather than in magenta; the keys alone decide it, without links, controllers or limits.
class KYCORE_EXPORT KyColorProperty : public KyIntProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KyColorProperty();
    KyColorProperty(const QString& name, bool canAnimate, bool isUserProperty);
    KyColorProperty(const QString& name, bool canAnimate, bool isUserProperty, const QColor& defaultValue);
    ~KyColorProperty() override;

public slots:
    QString getWidgetClass() const override;
    int getValue(KyTime tm) const override;
    // The word now. Declared again beside the override above, which would hide it from scripts
    // and callers.
    int getValue() const { return KyIntProperty::getValue(); }

    // At the scene's current time, when the colour there differs.
    void setColorValue(const QColor& color);
    // At tm, when the colour there differs.
    void setColorValue(KyTime tm, const QColor& color);
    QColor getColorValue() const;
};
