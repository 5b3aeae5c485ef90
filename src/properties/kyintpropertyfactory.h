#pragma once

#include "base/kycoreexport.h"
#include "properties/kyintproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes whole-number properties for scripts from (name, can animate, user property) and an optional default
// value: an int, 0 when absent or not convertible.
class KYCORE_EXPORT KyIntPropertyFactory : public KyTPropertyFactory<KyIntProperty>
{
public:
    explicit KyIntPropertyFactory(unsigned int legacyId);

protected:
    bool takesValue() const override;
    QObject* makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                          const QJSValue* value) const override;
};
