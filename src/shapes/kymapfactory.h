#pragma once

#include "base/kycoreexport.h"
#include "shapes/kymap.h"
#include "shapes/kytmapfactory.h"

// Makes maps; a script names the map type by its number.
class KYCORE_EXPORT KyMapFactory : public KyTMapFactory<KyMap>
{
public:
    explicit KyMapFactory(unsigned int legacyId);
};
