#pragma once

#include "kyargumentlessfactory.h"
#include "kylightfilteraction.h"

class KyLightFilterActionFactory : public KyArgumentlessFactory<KyLightFilterAction>
{
public:
    using KyArgumentlessFactory<KyLightFilterAction>::KyArgumentlessFactory;
};
