#pragma once

#include "kyargumentlessfactory.h"
#include "kyshaderfilteraction.h"

class KyShaderFilterActionFactory : public KyArgumentlessFactory<KyShaderFilterAction>
{
public:
    using KyArgumentlessFactory<KyShaderFilterAction>::KyArgumentlessFactory;
};
