/*
 * Lets the plugin system make the shader preset filter, with the template's constructors.
 */
#pragma once

#include "kyshaderfilter.h"

#include "base/kytpluginclassfactory.h"

class KyShaderFilterFactory : public KyTPluginClassFactory<KyShaderFilter>
{
public:
    using KyTPluginClassFactory<KyShaderFilter>::KyTPluginClassFactory;
};
