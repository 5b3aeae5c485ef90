#pragma once

#include "kyargumentlessfactory.h"
#include "kylightfilter.h"

class KyLightFilterFactory : public KyArgumentlessFactory<KyLightFilter>
{
public:
    using KyArgumentlessFactory<KyLightFilter>::KyArgumentlessFactory;
};
