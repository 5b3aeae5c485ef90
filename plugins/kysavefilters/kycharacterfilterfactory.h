/*
 * Instantiates the plugin class factory template for the character filter, with inherited
 * constructors.
 */
#pragma once

#include "kycharacterfilter.h"

#include "base/kytpluginclassfactory.h"

class KyCharacterFilterFactory : public KyTPluginClassFactory<KyCharacterFilter>
{
public:
    using KyTPluginClassFactory<KyCharacterFilter>::KyTPluginClassFactory;
};
