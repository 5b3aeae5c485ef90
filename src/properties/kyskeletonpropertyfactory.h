#pragma once

#include "base/kycoreexport.h"
#include "properties/kyskeletonproperty.h"
#include "properties/kytpropertyfactory.h"

// Makes references to figures for scripts from (name, can animate, user property).
class KYCORE_EXPORT KySkeletonPropertyFactory : public KyTPropertyFactory<KySkeletonProperty>
{
public:
    explicit KySkeletonPropertyFactory(unsigned int legacyId);
};
