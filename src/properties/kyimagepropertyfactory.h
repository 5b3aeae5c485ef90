#pragma once

#include "base/kycoreexport.h"
#include "base/kytclassfactory.h"
#include "properties/kyimageproperty.h"

// Makes image properties for scripts from (name, user property); any other argument list gets a
// default property.
class KYCORE_EXPORT KyImagePropertyFactory : public KyTClassFactory<KyImageProperty>
{
public:
    explicit KyImagePropertyFactory(unsigned int legacyId);

    using KyTClassFactory<KyImageProperty>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
