#pragma once

#include "base/kycoreexport.h"
#include "properties/kyboolproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes switches for scripts from (name, can animate, user property) and an optional default
// value: a bool, true when absent or not convertible.
class KYCORE_EXPORT KyBoolPropertyFactory : public KyTPropertyFactory<KyBoolProperty>
{
public:
    explicit KyBoolPropertyFactory(unsigned int legacyId);

protected:
    bool takesValue() const override;
    QObject* makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                          const QJSValue* value) const override;
};
