#pragma once

#include "base/kycoreexport.h"
#include "properties/kycolorproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes colour properties for scripts from (name, can animate, user property) and an optional default
// value: a colour; without one the default is the word 0.
class KYCORE_EXPORT KyColorPropertyFactory : public KyTPropertyFactory<KyColorProperty>
{
public:
    explicit KyColorPropertyFactory(unsigned int legacyId);

protected:
    bool takesValue() const override;
    QObject* makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                          const QJSValue* value) const override;
};
