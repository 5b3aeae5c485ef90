#pragma once

#include "base/kycoreexport.h"
#include "properties/kyintproperty.h"

// A switch: an int property whose value is 0 or 1, such as a node's selectability or whether it
// casts shadows. Any value other than 0 is stored and read as 1.
class KYCORE_EXPORT KyBoolProperty : public KyIntProperty
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBoolProperty();
    KyBoolProperty(const QString& name, bool canAnimate, bool isUserProperty, bool defaultValue);
    ~KyBoolProperty() override;

public slots:
    QString getWidgetClass() const override;
    void setValue(KyTime tm, int value) override;
    void setKeyValue(int index, int value) override;
    int getValue(KyTime tm) const override;
    int getKeyValue(int index) const override;

    // At the scene's current time. Declared again beside the overrides above, which would hide
    // them from scripts and callers.
    void setValue(int value) { KyIntProperty::setValue(value); }
    int getValue() const { return KyIntProperty::getValue(); }

    // Each changes the property only when the state differs.
    void setBoolValue(bool onOff);
    void setDefaultBoolValue(bool onOff);
    bool getBoolValue() const;
    bool getDefaultBoolValue() const;
};
