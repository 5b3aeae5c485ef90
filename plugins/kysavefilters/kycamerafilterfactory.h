#pragma once

#include "kyargumentlessfactory.h"
#include "kycamerafilter.h"

class KyCameraFilterFactory : public KyArgumentlessFactory<KyCameraFilter>
{
public:
    using KyArgumentlessFactory<KyCameraFilter>::KyArgumentlessFactory;
};
