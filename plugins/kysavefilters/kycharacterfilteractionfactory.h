/*
 * Instantiates the plugin class factory template for the character action and inherits its
 * constructors.
 */
#pragma once

#include "kycharacterfilteraction.h"

#include "base/kytpluginclassfactory.h"

class KyCharacterFilterActionFactory : public KyTPluginClassFactory<KyCharacterFilterAction>
{
public:
    using KyTPluginClassFactory<KyCharacterFilterAction>::KyTPluginClassFactory;
};
