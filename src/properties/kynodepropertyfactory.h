#pragma once

#include "base/kycoreexport.h"
#include "properties/kynodeproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes references to scene nodes for scripts from (name, can animate, user property).
class KYCORE_EXPORT KyNodePropertyFactory : public KyTPropertyFactory<KyNodeProperty>
{
public:
    explicit KyNodePropertyFactory(unsigned int legacyId);
};
