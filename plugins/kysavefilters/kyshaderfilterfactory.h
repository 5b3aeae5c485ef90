#pragma once

#include "kyargumentlessfactory.h"
#include "kyshaderfilter.h"

class KyShaderFilterFactory : public KyArgumentlessFactory<KyShaderFilter>
{
public:
    using KyArgumentlessFactory<KyShaderFilter>::KyArgumentlessFactory;
};
