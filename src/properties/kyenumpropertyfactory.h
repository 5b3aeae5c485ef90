#pragma once

#include "base/kycoreexport.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes enumerated properties for scripts from (name, can animate, user property).
class KYCORE_EXPORT KyEnumPropertyFactory : public KyTPropertyFactory<KyEnumProperty>
{
public:
    explicit KyEnumPropertyFactory(unsigned int legacyId);
};
