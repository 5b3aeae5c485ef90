#pragma once

#include "base/kytclassfactory.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kymap.h"

// Makes maps for scripts: one argument that converts to a number names the map type. A number
// that names no type gives a float map, as every other argument list does, since a map of a type
// that does not exist would read past the tables of its types.
template <class Map>
class KyTMapFactory : public KyTClassFactory<Map>
{
public:
    explicit KyTMapFactory(const KyGUID& classId) : KyTClassFactory<Map>(classId) {}

    using KyTClassFactory<Map>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override
    {
        int type = KyMap::FLOAT_MAP;
        if (arguments.size() != 1 || !KyTMapFactory::argToInt(arguments.at(0), type, true) ||
            type < KyMap::FLOAT_MAP || type > KyMap::SHORT_MAP)
            return createInstance();
        return kyPropertyNew<Map>(KyMap::MapType(type));
    }
};
