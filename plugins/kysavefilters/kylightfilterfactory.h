/*
 * Instantiates the plugin class factory template for the light filter, inheriting constructors.
 */
#pragma once

#include "kylightfilter.h"

#include "base/kytpluginclassfactory.h"

class KyLightFilterFactory : public KyTPluginClassFactory<KyLightFilter>
{
public:
    using KyTPluginClassFactory<KyLightFilter>::KyTPluginClassFactory;
};
