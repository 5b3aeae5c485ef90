#pragma once

#include "base/kycoreexport.h"
#include "shapes/kytmapfactory.h"
#include "shapes/kyvertexmap.h"

// Makes vertex maps; a script names the map type by its number.
class KYCORE_EXPORT KyVertexMapFactory : public KyTMapFactory<KyVertexMap>
{
public:
    explicit KyVertexMapFactory(const KyGUID& classId);
};
