#pragma once

#include "kyargumentlessfactory.h"
#include "kymaterialsfilteraction.h"

class KyMaterialsFilterActionFactory : public KyArgumentlessFactory<KyMaterialsFilterAction>
{
public:
    using KyArgumentlessFactory<KyMaterialsFilterAction>::KyArgumentlessFactory;
};
