#pragma once

#include "kyargumentlessfactory.h"
#include "kymaterialsfilter.h"

class KyMaterialsFilterFactory : public KyArgumentlessFactory<KyMaterialsFilter>
{
public:
    using KyArgumentlessFactory<KyMaterialsFilter>::KyArgumentlessFactory;
};
