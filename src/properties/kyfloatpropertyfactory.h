#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "properties/kyfloatproperty.h"

// Makes float properties for scripts: (name, can animate, user property) and an optional default
// value; any other argument list gets a default property.
class KYCORE_EXPORT KyFloatPropertyFactory : public KyTClassFactory<KyFloatProperty>
{
public:
    explicit KyFloatPropertyFactory(unsigned int legacyId);

    using KyTClassFactory<KyFloatProperty>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
