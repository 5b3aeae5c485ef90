#pragma once

#include "kyargumentlessfactory.h"
#include "kycharacterfilteraction.h"

class KyCharacterFilterActionFactory : public KyArgumentlessFactory<KyCharacterFilterAction>
{
public:
    using KyArgumentlessFactory<KyCharacterFilterAction>::KyArgumentlessFactory;
};
