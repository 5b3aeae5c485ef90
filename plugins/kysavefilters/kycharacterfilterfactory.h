#pragma once

#include "kyargumentlessfactory.h"
#include "kycharacterfilter.h"

class KyCharacterFilterFactory : public KyArgumentlessFactory<KyCharacterFilter>
{
public:
    using KyArgumentlessFactory<KyCharacterFilter>::KyArgumentlessFactory;
};
