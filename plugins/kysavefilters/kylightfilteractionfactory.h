/*
 * Instantiates the plugin class factory template for the light action, with inherited
 * constructors.
 */
#pragma once

#include "kylightfilteraction.h"

#include "base/kytpluginclassfactory.h"

class KyLightFilterActionFactory : public KyTPluginClassFactory<KyLightFilterAction>
{
public:
    using KyTPluginClassFactory<KyLightFilterAction>::KyTPluginClassFactory;
};
