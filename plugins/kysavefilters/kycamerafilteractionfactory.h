#pragma once

#include "kyargumentlessfactory.h"
#include "kycamerafilteraction.h"

class KyCameraFilterActionFactory : public KyArgumentlessFactory<KyCameraFilterAction>
{
public:
    using KyArgumentlessFactory<KyCameraFilterAction>::KyArgumentlessFactory;
};
